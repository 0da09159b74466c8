#pragma once
// The command line of gravlok-headless.

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/net/online_options.h"

namespace platform::headless {

struct CommandLine {
  enum class Action { Run, Help, Version, Bad };
  Action action = Action::Run;
  std::string error;       // for Bad: what was wrong
  Options options;         // all but the script, which is read from scriptFile
  std::string scriptFile;  // empty: no keys
  std::string replayFile;
  bool untilGiven = false;
  bool dirsGiven = false;  // --dir, --data or --user: else the program finds its directories itself
  net::OnlineOptions online;
};

// The arguments after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace platform::headless
