#pragma once
// Drives the real game on the headless backend in a fresh copy of the built
// game directory, and reads back what a player would see, hear and keep.

#include <filesystem>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

// A fresh copy of the built game directory in a folder of its own.
std::string MakeGameDir();

struct GameRun {
  int status = -1;
  std::vector<std::string> trace;  // "TIME EVENT ARGS" lines
  std::string dir;                 // the game directory the run used
};

// Runs body (by default the whole program) on the headless backend.
GameRun RunHeadless(platform::headless::Options options, const std::function<void()>& body);
// Runs the whole program with the given script in a fresh game directory.
GameRun RunGame(const std::string& script, double until = 600.0);
// The same in a given game directory.
GameRun RunGameIn(const std::string& dir, const std::string& script, double until = 600.0);

// The arguments of every trace line of one event ("read", "tone", "frame", ...).
std::vector<std::string> TraceEvents(const std::vector<std::string>& trace, const std::string& event);
// The virtual time of a trace line.
double TraceTime(const std::string& line);

// The bytes of a file in a game directory, empty when it is missing.
// A size far beyond any file the game reads, made sparse so it takes no disk space.
// Wine refuses a file of terabytes.
#ifdef _WIN32
inline constexpr std::uintmax_t kHugeFileBytes = std::uintmax_t{5} << 30;
#else
inline constexpr std::uintmax_t kHugeFileBytes = std::uintmax_t{3} << 40;
#endif

std::vector<unsigned char> ReadGameFile(const std::filesystem::path& dir, const std::string& relativePath);
void WriteGameFile(const std::filesystem::path& dir, const std::string& relativePath, const std::string& content);
