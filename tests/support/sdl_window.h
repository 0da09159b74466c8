#pragma once
// The real game in a window on a test's own X server, and keys sent to it as a
// player presses them.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/processes.h"
#include "support/x_server.h"

// gravlok copied into dir, on the server, without a sound device; its standard
// error into dir/NAME.err. The X and GL libraries leave allocations behind at exit
// that no suppression can name, so leak checking (only) is off for this child.
Child WindowGame(const XServer& x, const std::filesystem::path& dir, const std::string& name,
                 const std::vector<std::string>& arguments);

// Waits up to ten seconds for the game's window to show on the server.
bool WindowAppears(const XServer& x);

// An xdotool command for the game's window on a server, at a moment after a start.
struct KeyStep {
  const XServer* x;
  int atMs;
  std::string action;  // "key Return", "keydown d", ...
};

// Plays the steps in order of their moments, counted from start.
void PlaySteps(const std::vector<KeyStep>& steps, std::chrono::steady_clock::time_point start);
