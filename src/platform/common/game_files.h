#pragma once
// The game's files and programs below its directory, shared by both backends.
// The game names them the DOS way ("pcx\menuscn.pcx"); on disk "\" is "/".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::common {

void SetGameDir(const std::string& dir);
const std::string& GameDir();

// The path as it lies below the game directory: "pcx\menuscn.pcx" -> "pcx/menuscn.pcx".
std::string DiskPath(const std::string& dosPath);

std::optional<std::vector<std::uint8_t>> ReadGameFile(const std::string& dosPath);
// Writes a temporary file beside the target and renames it over the target once complete.
bool WriteGameFile(const std::string& dosPath, const std::vector<std::uint8_t>& bytes);

// The pictures the game writes and reads back while it runs: "tempsave.pcx", "pcx/tmpfight.pcx", ...
bool IsScratchFile(const std::string& diskPath);

// Starts the program from the game directory without a shell and waits for it.
// Returns its exit status as text, or "missing" when it could not be started.
std::string RunGameProgram(const std::string& dosPath);

}  // namespace platform::common
