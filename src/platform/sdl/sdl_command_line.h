#pragma once
// The command line of gravlok.

#include <optional>
#include <string>
#include <vector>

#include "platform/net/online.h"

namespace platform::sdl {

struct WindowSize {
  int width;
  int height;
};

struct CommandLine {
  enum class Action { Play, Help, Version, Bad };
  Action action = Action::Play;
  std::string error;  // for Bad: what was wrong
  bool fullscreen = false;
  std::optional<WindowSize> window;
  std::string dir;  // --dir: one directory for the data and the user's files
  bool verbose = false;
  std::string recordFile;
  std::string replayFile;
  std::string traceFile;
  net::OnlineOptions online;
};

// The arguments after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The one usage line shown after a bad command line.
std::string UsageLine();
// --help: the usage line and every option, one line each.
std::string HelpText();
// --version
std::string VersionText();

}  // namespace platform::sdl
