#include <gtest/gtest.h>

#include "platform/sdl/sdl_command_line.h"

namespace {

using platform::sdl::CommandLine;
using platform::sdl::ParseCommandLine;

TEST(CommandLine, EveryOptionLandsInItsField) {
  const CommandLine line = ParseCommandLine(
      {"--fullscreen", "--window", "1280x960", "--dir", "/tmp/g", "--verbose", "--record", "a.rec", "--replay", "b.rec"});
  EXPECT_EQ(line.action, CommandLine::Action::Play);
  EXPECT_TRUE(line.fullscreen);
  ASSERT_TRUE(line.window);
  EXPECT_EQ(line.window->width, 1280);
  EXPECT_EQ(line.window->height, 960);
  EXPECT_EQ(line.dir, "/tmp/g");
  EXPECT_TRUE(line.verbose);
  EXPECT_EQ(line.recordFile, "a.rec");
  EXPECT_EQ(line.replayFile, "b.rec");

  const CommandLine none = ParseCommandLine({});
  EXPECT_EQ(none.action, CommandLine::Action::Play);
  EXPECT_FALSE(none.fullscreen || none.window || none.verbose);
}

TEST(CommandLine, HelpAndVersionWinOverWhatFollows) {
  EXPECT_EQ(ParseCommandLine({"--help", "--bogus"}).action, CommandLine::Action::Help);
  EXPECT_EQ(ParseCommandLine({"-h"}).action, CommandLine::Action::Help);
  EXPECT_EQ(ParseCommandLine({"--fullscreen", "--version"}).action, CommandLine::Action::Version);
  EXPECT_EQ(platform::sdl::VersionText(), std::string("gravlok ") + GRAVLOK_VERSION + "\n");
}

TEST(CommandLine, BadLinesAreRefusedWithTheReason) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"game.dat"}, "unknown option game.dat"},
      {{"--dir"}, "--dir needs a value"},
      {{"--dir", ""}, "--dir needs a value"},
      {{"--window", "640"}, "bad --window 640"},
      {{"--window", "0x480"}, "bad --window 0x480"},
      {{"--window", "640x-480"}, "bad --window 640x-480"},
      {{"--window", "640x480x2"}, "bad --window 640x480x2"},
      {{"--window", "99999999999x480"}, "bad --window 99999999999x480"},
      {{"--replay"}, "--replay needs a value"},
  };
  for (const auto& [arguments, reason] : cases) {
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_EQ(line.action, CommandLine::Action::Bad) << reason;
    EXPECT_EQ(line.error.rfind(reason, 0), 0u) << line.error;
  }
}

TEST(CommandLine, TheHelpHasOneLinePerOptionAndTheUsageNamesThemAll) {
  const std::string help = platform::sdl::HelpText();
  for (const char* option : {"--help", "--version", "--fullscreen", "--window WxH", "--dir DIR", "--verbose",
                             "--record FILE", "--replay FILE"}) {
    EXPECT_NE(help.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    EXPECT_NE(platform::sdl::UsageLine().find(std::string("[") + option + "]"), std::string::npos) << option;
  }
  EXPECT_EQ(help.rfind(platform::sdl::UsageLine() + "\n", 0), 0u);
}

}  // namespace
