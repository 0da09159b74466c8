#pragma once
// The game's files and programs below its directory, shared by both backends.
// The game names them the DOS way ("pcx\menuscn.pcx"); on disk "\" is "/".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::common {

void SetGameDir(const std::string& dir);
const std::string& GameDir();

// The path as it lies below the game directory: "pcx\menuscn.pcx" -> "pcx/menuscn.pcx".
std::string DiskPath(const std::string& dosPath);

// At most maxBytes + 1 bytes of the file: one more than the caller can hold.
std::optional<std::vector<std::uint8_t>> ReadGameFile(const std::string& dosPath, std::size_t maxBytes);
// Writes a temporary file beside the target and renames it over the target once complete.
bool WriteGameFile(const std::string& dosPath, const std::vector<std::uint8_t>& bytes);
// Writes over the file in place, creating it when missing and cutting what lies beyond.
bool OverwriteGameFile(const std::string& dosPath, const std::vector<std::uint8_t>& bytes);
bool CopyGameFile(const std::string& fromDosPath, const std::string& toDosPath);
// Removes the temporaries that interrupted writes of the file left beside it,
// those of processes that no longer run; a running copy of the game keeps its own.
void RemoveStaleTemporaries(const std::string& dosPath);

// Starts the program from the game directory without a shell and waits for it.
// Returns its exit status as text, or "missing" when it could not be started.
std::string RunGameProgram(const std::string& dosPath);

}  // namespace platform::common
