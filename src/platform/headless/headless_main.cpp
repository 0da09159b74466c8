// gravlok-headless: the whole game on the headless backend, driven by a key script.

#include <iostream>
#include <string>

#include "frame/platform_view.h"
#include "frame/startup.h"
#include "platform/common/file_system.h"
#include "platform/common/game_directories.h"
#include "platform/common/game_files.h"
#include "platform/common/key_script.h"
#include "platform/common/option_table.h"
#include "platform/common/replay.h"
#include "platform/common/whole_file.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_command_line.h"
#include "platform/net/online.h"

namespace {

// How long a host waits for its guest, and a guest for its host.
constexpr double kConnectSeconds = 30;

// Status 2 is also what headless::Run returns for a script it cannot parse, so both kinds of bad
// input look alike to a calling program.
int BadCommandLine(const std::string& message) {
  std::cerr << "gravlok-headless: " << message << "\n"
            << platform::common::UsageLine(platform::common::Program::Headless) << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  platform::SetGameView(GameStateView());
  using Action = platform::headless::CommandLine::Action;
  const std::vector<std::string> arguments = platform::common::Utf8Arguments(argc, argv);
  // Drops the program's name. The list can be empty when argc is 0, and stepping past its
  // beginning would then be undefined.
  platform::headless::CommandLine line =
      platform::headless::ParseCommandLine({arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end()});
  switch (line.action) {
    case Action::Bad: return BadCommandLine(line.error);
    case Action::Help:
      std::cout << platform::common::HelpText(platform::common::Program::Headless);
      return 0;
    case Action::Version:
      std::cout << "gravlok-headless " << GRAVLOK_VERSION << "\n";
      return 0;
    case Action::Run: break;
  }
  platform::headless::Options& options = line.options;
  if (!line.dirsGiven) {
    // Run as the window game runs: the installed data and the user's directory, or portable beside the program.
    const platform::common::GameDirectories dirs = platform::common::FindGameDirectories("", GRAVLOK_DATA_FROM_BIN);
    // Both directories are filled in, so the default "." in options.dir is not used as a fallback
    // when UseDirectories runs.
    options.dataDir = dirs.data;
    options.userDir = dirs.user;
    std::string notReady;  // a user directory that cannot be written is told below
    platform::common::PrepareUserDir(dirs, notReady);
  }
  const std::string& replayFile = line.replayFile;
  const platform::net::OnlineOptions& online = line.online;
  std::string error;
  if (!line.scriptFile.empty() && !platform::common::ReadTextFile(line.scriptFile, options.script, error)) {
    return BadCommandLine("cannot read the script " + line.scriptFile + ": " + error);
  }
  // Parsed here only to report a bad line early, before a replay is read or a connection made; Run
  // parses the text again for its keys. With no script file the text is empty and gives no keys.
  if (!platform::headless::ParseScript(options.script, error)) return BadCommandLine(error);
  if (!replayFile.empty()) {
    std::string text;
    if (!platform::common::ReadTextFile(replayFile, text, error)) {
      return BadCommandLine("cannot read the replay " + replayFile + ": " + error);
    }
    platform::headless::UseDirectories(options);
    // The replay is built in place inside the options, and its presence is what makes Run take the
    // keys from it instead of the script.
    options.replay.emplace();
    if (!platform::common::ReadReplay(text, *options.replay, error)) {
      std::cerr << "gravlok-headless: cannot play " << replayFile << ": " << error << "\n";
      return 2;
    }
    // A replay plays to its own end unless told otherwise.
    if (!line.untilGiven) options.until = 1e9;
  }
  std::string notKept;
  // A replay skips this test, so holdUserFiles stays false for it. The directory tested is chosen
  // by the same fallback as in UseDirectories.
  if (replayFile.empty() &&
      !platform::common::UserFilesWritable(options.userDir.empty() ? options.dir : options.userDir, notKept)) {
    std::cerr << "gravlok-headless: " << platform::common::OptionsNotKeptNotice(notKept) << "\n";
    options.holdUserFiles = true;
  }
  // Playing alone needs no session: the run starts at once, and its status is the program's.
  if (online.role == platform::net::OnlineOptions::Role::None) {
    const int status = platform::headless::Run(options, [] { RunProgram(); });
    if (options.holdUserFiles) std::cerr << "gravlok-headless: " << platform::common::OptionsNotKeptClosing() << "\n";
    return status;
  }
  // Run sets the directories too, but only after the session has started, and the start already
  // needs the data.
  platform::headless::UseDirectories(options);
  platform::net::Session session;
  platform::net::ConsoleWait wait(kConnectSeconds);
  if (!session.Start(online, options.clock, wait, error)) {
    std::cerr << "gravlok-headless: " << error << "\n";
    return platform::net::kPeerLostStatus;
  }
  platform::net::ConsoleStallView view;
  // Run calls this after it has set up its own keys and pacer, so the session has the last word on
  // both. The lambda refers to session and view, which must outlive the run.
  options.adapt = [&](platform::machine::Options& run, platform::machine::Parts& parts) {
    session.Apply(run, parts, view);
  };
  // The run ends before Finish is called, and Finish turns the run's status into the program's
  // exit status.
  return session.Finish(platform::headless::Run(options, [] { RunProgram(); }));
}
