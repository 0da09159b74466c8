/*
 * The parser is called directly on lists of argument strings, so no process starts and no file is
 * needed. It answers with a CommandLine whose action says whether to run, show something or
 * refuse; the parsed fields matter for a run, the error text for a refusal. The last test ties the
 * parser to the option table and the help text.
 */
#include <gtest/gtest.h>

#include "platform/common/option_table.h"
#include "platform/headless/headless_command_line.h"
#include "support/option_samples.h"

namespace {

using platform::headless::CommandLine;
using platform::headless::ParseCommandLine;

TEST(HeadlessOptions, EveryOptionLandsInItsField) {
  const CommandLine line = ParseCommandLine(
      {"--dir", "g", "--data", "d", "--user", "u", "--script", "keys.txt", "--clock", "3600", "--until", "12.5",
       "--trace", "t.txt", "--snap", "1=a.png", "--snap", "2.5=b.png", "--snap-exit", "e.png", "--record", "r.replay",
       "--realtime", "--wall-trace", "w.txt", "--join", "h:9000", "--no-data-check"});
  // The checks below mean nothing for a refused line, so the test stops here and prints the
  // parser's reason.
  ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
  const platform::headless::Options& options = line.options;
  EXPECT_EQ(options.dir, "g");
  EXPECT_EQ(options.dataDir, "d");
  EXPECT_EQ(options.userDir, "u");
  EXPECT_EQ(line.scriptFile, "keys.txt");
  EXPECT_EQ(options.clock, 3600);
  EXPECT_EQ(options.until, 12.5);
  // Tells a given --until from a default, which the value alone could not.
  EXPECT_TRUE(line.untilGiven);
  EXPECT_EQ(options.traceFile, "t.txt");
  // A repeated --snap adds to the list in the order given, and each value is split at the equals
  // sign into time and file.
  EXPECT_EQ(options.snaps, (std::vector<std::pair<double, std::string>>{{1, "a.png"}, {2.5, "b.png"}}));
  EXPECT_EQ(options.snapExit, "e.png");
  EXPECT_EQ(options.recordFile, "r.replay");
  EXPECT_TRUE(options.realtime);
  EXPECT_EQ(options.wallTraceFile, "w.txt");
  EXPECT_EQ(line.online.role, platform::net::OnlineOptions::Role::Guest);
  EXPECT_EQ(line.online.address, "h");
  EXPECT_EQ(line.online.port, 9000);
  EXPECT_FALSE(line.online.compareData);

  EXPECT_EQ(ParseCommandLine({"--replay", "r.replay"}).replayFile, "r.replay");
  // --version settles the result before --bogus is looked at, which by itself would make the line
  // bad.
  EXPECT_EQ(ParseCommandLine({"--snap-exit", "e.png", "--version", "--bogus"}).action, CommandLine::Action::Version);
}

TEST(HeadlessOptions, BadLinesAreRefusedWithTheReason) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--fullscreen"}, "unknown option --fullscreen"},  // the window's
      {{"--until"}, "--until needs a value"},
      {{"--until", "soon"}, "bad --until soon"},
      {{"--snap", "=x.png"}, "bad --snap =x.png"},
      {{"--snap", "5="}, "bad --snap 5="},
      {{"--host", "0", "--join", "h"}, "--host and --join go alone"},
      {{"--replay", "r.replay", "--host"}, "a replay is played alone"},
  };
  for (const auto& [arguments, reason] : cases) {
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_EQ(line.action, CommandLine::Action::Bad) << reason;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the message may go on after the reason.
    EXPECT_EQ(line.error.rfind(reason, 0), 0u) << line.error;
  }
}

TEST(HeadlessOptions, TheParserTakesEveryOptionTheHelpShows) {
  const std::string help = platform::common::HelpText(platform::common::Program::Headless);
  for (const platform::common::Option& option : platform::common::ProgramOptions(platform::common::Program::Headless)) {
    // The line start and the space after the name keep one option from passing for another, as
    // --snap would inside --snap-exit.
    EXPECT_NE(help.find(std::string("\n  ") + option.name + " "), std::string::npos) << option.name;
    const CommandLine line = ParseCommandLine(SampleArguments(option));
    // Anything but Bad will do, since an option such as --version leads to an action other than
    // Run.
    EXPECT_NE(line.action, CommandLine::Action::Bad) << option.name << ": " << line.error;
  }
}

}  // namespace
