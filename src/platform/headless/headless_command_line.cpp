/*
 * Turns the argument list into a CommandLine for the program to act on. ReadOptions first splits
 * the arguments into pairs of option and value, a loop then stores each value, and rules that join
 * two options are checked at the end. The script and replay files are only noted by name here; the
 * caller reads them.
 */
#include "platform/headless/headless_command_line.h"

#include "platform/common/key_script.h"
#include "platform/common/option_table.h"

namespace platform::headless {
namespace {

CommandLine Bad(const std::string& error) {
  CommandLine bad;
  bad.action = CommandLine::Action::Bad;
  bad.error = error;
  return bad;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  Options& options = line.options;
  std::vector<common::GivenOption> given;
  std::string error;
  if (!common::ReadOptions(common::Program::Headless, arguments, given, error)) return Bad(error);
  for (const auto& [option, value] : given) {
    if (option == "--help") {
      // The loop goes on, so a later bad option still gives Bad, and of --help and --version the
      // last one wins.
      line.action = CommandLine::Action::Help;
    } else if (option == "--version") {
      line.action = CommandLine::Action::Version;
    } else if (option == "--realtime") {
      options.realtime = true;
    } else if (option == "--dir") {
      options.dir = value;
      line.dirsGiven = true;
    } else if (option == "--data") {
      options.dataDir = value;
      line.dirsGiven = true;
    } else if (option == "--user") {
      options.userDir = value;
      line.dirsGiven = true;
    } else if (option == "--script") {
      line.scriptFile = value;
    } else if (option == "--clock") {
      if (!common::ParseSeconds(value, options.clock)) return Bad("bad --clock " + value);
    } else if (option == "--until") {
      if (!common::ParseSeconds(value, options.until)) return Bad("bad --until " + value);
      line.untilGiven = true;
    } else if (option == "--record") {
      options.recordFile = value;
    } else if (option == "--replay") {
      line.replayFile = value;
    } else if (option == "--trace") {
      options.traceFile = value;
    } else if (option == "--wall-trace") {
      options.wallTraceFile = value;
    } else if (option == "--snap") {
      // The first equals sign splits the value, so a file name may hold more of them: 12.5=a=b.png
      // gives time 12.5 and file a=b.png.
      const std::size_t equals = value.find('=');
      double time = 0;
      if (equals == std::string::npos || equals + 1 == value.size() ||
          !common::ParseSeconds(value.substr(0, equals), time)) {
        return Bad("bad --snap " + value + " (want T=FILE)");
      }
      options.snaps.emplace_back(time, value.substr(equals + 1));
    } else if (option == "--snap-exit") {
      options.snapExit = value;
    } else if (!net::ReadOnlineOption(option, value, line.online, error)) {
      return Bad("unhandled option " + option);
    } else if (!error.empty()) {
      return Bad(error);
    }
  }
  // Checked after the loop because the two options may come in either order.
  if (!line.replayFile.empty() && line.online.role != net::OnlineOptions::Role::None) {
    return Bad("a replay is played alone");
  }
  return line;
}

}  // namespace platform::headless
