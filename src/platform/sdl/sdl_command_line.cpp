/*
 * Turns the program's arguments into one CommandLine. ReadOptions yields pairs of option and
 * value, and the loop stores them in order, so of --help and --version the later one sets the
 * action. The first value that cannot be used ends the parse with a fresh Bad result carrying just
 * the message.
 */
#include "platform/sdl/sdl_command_line.h"

#include <charconv>

#include "platform/common/option_table.h"

namespace platform::sdl {
namespace {

// The whole text must be a number above zero: "1280px" fails because from_chars stops before the
// end, "0" fails the last test, and a number too big for int comes back as a failure.
bool ParsePositive(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [last, failure] = std::from_chars(text.data(), end, value);
  return failure == std::errc() && last == end && !text.empty() && value > 0;
}

// Splits at the first x, so "1280x960x2" leaves "960x2" as the height, which is refused.
std::optional<WindowSize> ParseWindowSize(const std::string& text) {
  const std::size_t x = text.find('x');
  WindowSize size{};
  if (x == std::string::npos || !ParsePositive(text.substr(0, x), size.width) ||
      !ParsePositive(text.substr(x + 1), size.height)) {
    return std::nullopt;
  }
  return size;
}

CommandLine Bad(const std::string& error) {
  CommandLine bad;
  bad.action = CommandLine::Action::Bad;
  bad.error = error;
  return bad;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  std::vector<common::GivenOption> given;
  std::string error;
  if (!common::ReadOptions(common::Program::Window, arguments, given, error)) return Bad(error);
  for (const auto& [option, value] : given) {
    if (option == "--help") {
      line.action = CommandLine::Action::Help;
    } else if (option == "--version") {
      line.action = CommandLine::Action::Version;
    } else if (option == "--fullscreen") {
      line.fullscreen = true;
    } else if (option == "--verbose") {
      line.verbose = true;
    } else if (option == "--window") {
      line.window = ParseWindowSize(value);
      if (!line.window) return Bad("bad --window " + value + " (want WxH, such as 1280x960)");
    } else if (option == "--dir") {
      line.dir = value;
    } else if (option == "--record") {
      line.recordFile = value;
    } else if (option == "--trace") {
      line.traceFile = value;
    } else if (option == "--replay") {
      // False means the option is not an online one; a bad value gives true with error filled, so
      // this test comes first.
      line.replayFile = value;
    } else if (!net::ReadOnlineOption(option, value, line.online, error)) {
      return Bad("unhandled option " + option);
    } else if (!error.empty()) {
      return Bad(error);
    }
  }
  return line;
}

std::string UsageLine() { return common::UsageLine(common::Program::Window); }

std::string HelpText() { return common::HelpText(common::Program::Window); }

std::string VersionText() { return std::string("gravlok ") + GRAVLOK_VERSION + "\n"; }

}  // namespace platform::sdl
