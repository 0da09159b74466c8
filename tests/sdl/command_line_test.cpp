/*
 * Feeds argument lists to ParseCommandLine and checks the CommandLine that comes back. Its action
 * says whether to play, show the help or version, or refuse the line; for a refused line, error
 * holds the reason. The last test ties the parser to the option table from which the help is
 * checked, so an option can't be shown and then refused.
 */
#include <gtest/gtest.h>

#include "platform/common/option_table.h"
#include "platform/sdl/sdl_command_line.h"
#include "support/option_samples.h"

namespace {

using platform::net::OnlineOptions;
using platform::sdl::CommandLine;
using platform::sdl::ParseCommandLine;

TEST(CommandLine, EveryOptionLandsInItsField) {
  const CommandLine line = ParseCommandLine({"--fullscreen", "--window", "1280x960", "--dir", "/tmp/g", "--verbose",
                                             "--record", "a.rec", "--replay", "b.rec", "--trace", "t.txt", "--host",
                                             "7000", "--no-data-check"});
  EXPECT_EQ(line.action, CommandLine::Action::Play);
  EXPECT_TRUE(line.fullscreen);
  ASSERT_TRUE(line.window);
  EXPECT_EQ(line.window->width, 1280);
  EXPECT_EQ(line.window->height, 960);
  EXPECT_EQ(line.dir, "/tmp/g");
  EXPECT_TRUE(line.verbose);
  EXPECT_EQ(line.recordFile, "a.rec");
  EXPECT_EQ(line.replayFile, "b.rec");
  EXPECT_EQ(line.traceFile, "t.txt");
  EXPECT_EQ(line.online.role, OnlineOptions::Role::Host);
  EXPECT_EQ(line.online.port, 7000);
  EXPECT_FALSE(line.online.compareData);

  // An empty line is a valid one: it plays in a plain window setup, offline, with the data
  // comparison left on.
  const CommandLine none = ParseCommandLine({});
  EXPECT_EQ(none.action, CommandLine::Action::Play);
  EXPECT_FALSE(none.fullscreen || none.window || none.verbose);
  EXPECT_EQ(none.online.role, OnlineOptions::Role::None);
  EXPECT_TRUE(none.online.compareData);
}

TEST(CommandLine, OnlineOptionsTakeTheirPortOrLeaveIt) {
  struct OnlineCase {
    std::vector<std::string> arguments;
    OnlineOptions::Role role;
    std::string address;
    int port;
  };
  // The port after --host may be left out, and a following option such as --fullscreen is not
  // mistaken for it. With --join the port comes after the last colon, so the colons inside [::1]
  // stay in the address, as do the brackets.
  const OnlineCase cases[] = {
      {{"--host"}, OnlineOptions::Role::Host, "", platform::net::kDefaultPort},
      {{"--host", "--fullscreen"}, OnlineOptions::Role::Host, "", platform::net::kDefaultPort},
      {{"--join", "example.org"}, OnlineOptions::Role::Guest, "example.org", platform::net::kDefaultPort},
      {{"--join", "10.0.0.2:9000"}, OnlineOptions::Role::Guest, "10.0.0.2", 9000},
      {{"--join", "[::1]:9000"}, OnlineOptions::Role::Guest, "[::1]", 9000},
  };
  for (const OnlineCase& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    // The parser's error is printed here, as it tells why a line was not accepted.
    ASSERT_EQ(line.action, CommandLine::Action::Play) << c.arguments[0] << ": " << line.error;
    EXPECT_EQ(line.online.role, c.role);
    EXPECT_EQ(line.online.address, c.address);
    EXPECT_EQ(line.online.port, c.port);
  }
}

TEST(CommandLine, HelpAndVersionWinOverWhatFollows) {
  // The unknown option comes after --help and does not turn the line into a bad one.
  EXPECT_EQ(ParseCommandLine({"--help", "--bogus"}).action, CommandLine::Action::Help);
  EXPECT_EQ(ParseCommandLine({"-h"}).action, CommandLine::Action::Help);
  EXPECT_EQ(ParseCommandLine({"--fullscreen", "--version"}).action, CommandLine::Action::Version);
  EXPECT_EQ(platform::sdl::VersionText(), std::string("gravlok ") + GRAVLOK_VERSION + "\n");
}

TEST(CommandLine, BadLinesAreRefusedWithTheReason) {
  // An empty value counts as a missing one. A window size needs two positive numbers that fit,
  // with nothing after them, so 0x480, 640x-480 and 640x480x2 are refused. Ports end at 65535,
  // which makes 65536 the first one too high. A word after --host that is not an option is read as
  // its port, hence the complaint about http.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"game.dat"}, "unknown option game.dat"},
      {{"--realtime"}, "unknown option --realtime"},  // the headless runner's
      {{"--dir"}, "--dir needs a value"},
      {{"--dir", ""}, "--dir needs a value"},
      {{"--window", "640"}, "bad --window 640"},
      {{"--window", "0x480"}, "bad --window 0x480"},
      {{"--window", "640x-480"}, "bad --window 640x-480"},
      {{"--window", "640x480x2"}, "bad --window 640x480x2"},
      {{"--window", "99999999999x480"}, "bad --window 99999999999x480"},
      {{"--replay"}, "--replay needs a value"},
      {{"--trace"}, "--trace needs a value"},
      {{"--host", "http"}, "bad port http"},
      {{"--host", "65536"}, "bad port 65536"},
      {{"--join"}, "--join needs a value"},
      {{"--join", ":7735"}, "--join needs HOST[:PORT]"},
      {{"--join", "host:port"}, "bad port in host:port"},
      {{"--host", "--join", "h"}, "--host and --join go alone"},
  };
  for (const auto& [arguments, reason] : cases) {
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_EQ(line.action, CommandLine::Action::Bad) << reason;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the error may go on after the reason, but must open with it.
    EXPECT_EQ(line.error.rfind(reason, 0), 0u) << line.error;
  }
}

// The help and the parser are made from one table: whatever the help shows, the parser takes.
TEST(CommandLine, TheParserTakesEveryOptionTheHelpShows) {
  const std::string help = platform::sdl::HelpText();
  EXPECT_EQ(help.rfind(platform::sdl::UsageLine() + "\n", 0), 0u);
  for (const platform::common::Option& option : platform::common::ProgramOptions(platform::common::Program::Window)) {
    // The line break and two spaces find the option at the start of its own help line, and the
    // space after the name keeps it from matching a longer option that begins the same way.
    EXPECT_NE(help.find(std::string("\n  ") + option.name + " "), std::string::npos) << option.name;
    const CommandLine line = ParseCommandLine(SampleArguments(option));
    // The check is for anything but Bad, because --help and --version are accepted with actions
    // other than Play.
    EXPECT_NE(line.action, CommandLine::Action::Bad) << option.name << ": " << line.error;
  }
}

}  // namespace
