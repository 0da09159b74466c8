#include "platform/sdl/sdl_command_line.h"

#include <charconv>

namespace platform::sdl {
namespace {

struct OptionHelp {
  const char* option;
  const char* meaning;
};

constexpr OptionHelp kOptions[] = {
    {"--help", "show this help and exit"},
    {"--version", "show the version and exit"},
    {"--fullscreen", "start in full screen"},
    {"--window WxH", "start in a window of W x H pixels"},
    {"--dir DIR", "keep the data and your own files (setup.dat, screenshots) in DIR"},
    {"--verbose", "report what the game does on standard error"},
    {"--record FILE", "record this session into the replay file FILE"},
    {"--replay FILE", "watch the session recorded in FILE (the keyboard does nothing)"},
    {"--trace FILE", "write the session's events (files, keys, tones, frames) into FILE"},
    {"--host [PORT]", "wait for the other player to join online, on PORT (default 7735, UDP)"},
    {"--join HOST[:PORT]", "join the player who hosts on HOST"},
    {"--relay [URL]", "with --host: open a room on the relay at URL (ws:// or wss://) and show its code; with --join CODE: join that room"},
    {"--no-data-check", "play online without comparing the data files first"},
};

bool ParsePositive(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [last, failure] = std::from_chars(text.data(), end, value);
  return failure == std::errc() && last == end && !text.empty() && value > 0;
}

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
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "--help" || option == "-h") {
      line.action = CommandLine::Action::Help;
      return line;
    }
    if (option == "--version") {
      line.action = CommandLine::Action::Version;
      return line;
    }
    if (option == "--fullscreen") {
      line.fullscreen = true;
      continue;
    }
    if (option == "--verbose") {
      line.verbose = true;
      continue;
    }
    std::string onlineError;
    if (net::ParseOnlineOption(arguments, i, line.online, onlineError)) {
      if (!onlineError.empty()) return Bad(onlineError);
      continue;
    }
    if (option != "--window" && option != "--dir" && option != "--record" && option != "--replay" &&
        option != "--trace") {
      return Bad("unknown option " + option);
    }
    if (i + 1 >= arguments.size()) return Bad(option + " needs a value");
    const std::string& value = arguments[++i];
    if (option == "--window") {
      line.window = ParseWindowSize(value);
      if (!line.window) return Bad("bad --window " + value + " (want WxH, such as 1280x960)");
    } else if (value.empty()) {
      return Bad(option + " needs a value");
    } else if (option == "--dir") {
      line.dir = value;
    } else if (option == "--record") {
      line.recordFile = value;
    } else if (option == "--trace") {
      line.traceFile = value;
    } else {
      line.replayFile = value;
    }
  }
  return line;
}

std::string UsageLine() {
  std::string usage = "usage: gravlok";
  for (const OptionHelp& option : kOptions) usage += std::string(" [") + option.option + "]";
  return usage;
}

std::string HelpText() {
  std::string text = UsageLine() + "\n\nA real-time tank battle for two players at one keyboard.\n\n";
  for (const OptionHelp& option : kOptions) {
    std::string name = option.option;
    name.resize(20, ' ');
    text += "  " + name + option.meaning + "\n";
  }
  return text;
}

std::string VersionText() { return std::string("gravlok ") + GRAVLOK_VERSION + "\n"; }

}  // namespace platform::sdl
