#pragma once
// The game's files and programs, shared by both backends. The game names them
// the DOS way ("pcx\menuscn.pcx"); on disk "\" is "/". The files the game
// writes (its settings and scratch pictures) live in the user directory, every
// other file is read from the data directory, which may be read-only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::common {

// Both directories are dir: a game directory that holds everything.
void SetGameDir(const std::string& dir);
void SetGameDirs(const std::string& dataDir, const std::string& userDir);
const std::string& DataDir();
const std::string& UserDir();

// The path as it lies below the game directory: "pcx\menuscn.pcx" -> "pcx/menuscn.pcx".
std::string DiskPath(const std::string& dosPath);

// setup.dat is a short text file: no settings file the game writes is longer.
inline constexpr std::size_t kMaxSetupBytes = std::size_t{1} << 20;

// The pictures the game writes as scratch space during a match.
inline constexpr const char* kScratchFiles[] = {"tempsave.pcx", "tmpfight.pcx", "pcx/tmpfight.pcx", "pcx/chgpwr.pcx"};
bool IsScratchFile(const std::string& diskPath);
// The path on disk of a game file, in the user or the data directory as it belongs.
std::string GameFilePath(const std::string& dosPath);

// At most maxBytes + 1 bytes of the file: one more than the caller can hold.
std::optional<std::vector<std::uint8_t>> ReadGameFile(const std::string& dosPath, std::size_t maxBytes);
// Writes a temporary file beside the target and renames it over the target once complete.
bool WriteGameFile(const std::string& dosPath, const std::vector<std::uint8_t>& bytes);

// Removes the temporaries that interrupted writes of the file (a path on disk)
// left beside it, those of processes that no longer run; a running copy of the game keeps its own.
void RemoveStaleTemporaries(const std::string& path);

// Starts the program from the data directory without a shell and waits for it.
// Returns its exit status as text, or "missing" when it could not be started.
std::string RunGameProgram(const std::string& dosPath);

}  // namespace platform::common
