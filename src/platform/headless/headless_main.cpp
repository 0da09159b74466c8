// gravlok-headless: the whole game on the headless backend, driven by a key script.

#include <iostream>
#include <string>

#include "frame/platform_view.h"
#include "frame/startup.h"
#include "platform/common/game_directories.h"
#include "platform/common/game_files.h"
#include "platform/common/key_script.h"
#include "platform/common/replay.h"
#include "platform/common/whole_file.h"
#include "platform/headless/headless.h"
#include "platform/net/online.h"

namespace {

constexpr const char* kUsage =
    "usage: gravlok-headless [--dir DIR] [--data DIR] [--user DIR] [--script FILE] [--clock S] [--until S]"
    " [--trace FILE] [--snap T=FILE]... [--snap-exit FILE] [--record FILE] [--replay FILE]"
    " [--host [PORT] | --join HOST[:PORT]] [--relay [URL] (--host | --join CODE)] [--no-data-check] [--realtime]";
// How long a host waits for its guest, and a guest for its host.
constexpr double kConnectSeconds = 30;

int BadCommandLine(const std::string& message) {
  std::cerr << "gravlok-headless: " << message << "\n" << kUsage << "\n";
  return 2;
}



}  // namespace

int main(int argc, char** argv) {
  platform::SetGameView(GameStateView());
  platform::headless::Options options;
  std::string replayFile;
  bool untilGiven = false;
  platform::net::OnlineOptions online;
  const std::vector<std::string> arguments(argv, argv + argc);
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string option = arguments[i];
    std::string onlineError;
    if (platform::net::ParseOnlineOption(arguments, i, online, onlineError)) {
      if (!onlineError.empty()) return BadCommandLine(onlineError);
      continue;
    }
    if (option == "--realtime") {
      options.realtime = true;
      continue;
    }
    if (option != "--dir" && option != "--data" && option != "--user" && option != "--script" &&
        option != "--clock" && option != "--until" && option != "--trace" && option != "--snap" &&
        option != "--snap-exit" && option != "--record" && option != "--replay") {
      return BadCommandLine("unknown option " + option);
    }
    if (i + 1 >= arguments.size()) return BadCommandLine(option + " needs a value");
    const std::string value = arguments[++i];
    if (option == "--dir") {
      options.dir = value;
    } else if (option == "--data") {
      options.dataDir = value;
    } else if (option == "--user") {
      options.userDir = value;
    } else if (option == "--script") {
      std::string why;
      if (!platform::common::ReadTextFile(value, options.script, why)) {
        return BadCommandLine("cannot read the script " + value + ": " + why);
      }
    } else if (option == "--clock") {
      if (!platform::common::ParseSeconds(value, options.clock)) return BadCommandLine("bad --clock " + value);
    } else if (option == "--until") {
      if (!platform::common::ParseSeconds(value, options.until)) return BadCommandLine("bad --until " + value);
      untilGiven = true;
    } else if (option == "--record") {
      options.recordFile = value;
    } else if (option == "--replay") {
      replayFile = value;
    } else if (option == "--trace") {
      options.traceFile = value;
    } else if (option == "--snap") {
      const std::size_t equals = value.find('=');
      double time = 0;
      if (equals == std::string::npos || equals + 1 == value.size() ||
          !platform::common::ParseSeconds(value.substr(0, equals), time)) {
        return BadCommandLine("bad --snap " + value + " (want T=FILE)");
      }
      options.snaps.emplace_back(time, value.substr(equals + 1));
    } else {
      options.snapExit = value;
    }
  }
  std::string error;
  if (!platform::headless::ParseScript(options.script, error)) return BadCommandLine(error);
  if (!replayFile.empty() && online.role != platform::net::OnlineOptions::Role::None) {
    return BadCommandLine("a replay is played alone");
  }
  if (!replayFile.empty()) {
    std::string text;
    if (!platform::common::ReadTextFile(replayFile, text, error)) {
      return BadCommandLine("cannot read the replay " + replayFile + ": " + error);
    }
    platform::headless::UseDirectories(options);
    options.replay.emplace();
    if (!platform::common::ReadReplay(text, *options.replay, error)) {
      std::cerr << "gravlok-headless: cannot play " << replayFile << ": " << error << "\n";
      return 2;
    }
    // A replay plays to its own end unless told otherwise.
    if (!untilGiven) options.until = 1e9;
  }
  std::string notKept;
  if (replayFile.empty() &&
      !platform::common::UserFilesWritable(options.userDir.empty() ? options.dir : options.userDir, notKept)) {
    std::cerr << "gravlok-headless: " << platform::common::OptionsNotKeptNotice(notKept) << "\n";
    options.holdUserFiles = true;
  }
  if (online.role == platform::net::OnlineOptions::Role::None) {
    const int status = platform::headless::Run(options, [] { RunProgram(); });
    if (options.holdUserFiles) std::cerr << "gravlok-headless: " << platform::common::OptionsNotKeptClosing() << "\n";
    return status;
  }
  platform::headless::UseDirectories(options);
  platform::net::Session session;
  platform::net::ConsoleWait wait(kConnectSeconds);
  if (!session.Start(online, options.clock, wait, error)) {
    std::cerr << "gravlok-headless: " << error << "\n";
    return platform::net::kPeerLostStatus;
  }
  platform::net::ConsoleStallView view;
  options.adapt = [&](platform::machine::Options& run, platform::machine::Parts& parts) {
    session.Apply(run, parts, view);
  };
  return session.Finish(platform::headless::Run(options, [] { RunProgram(); }));
}
