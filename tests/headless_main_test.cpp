#include <gtest/gtest.h>

#include <filesystem>

#include "support/game_fixture.h"
#include "support/headless_command.h"

namespace fs = std::filesystem;

namespace {

TEST(HeadlessCommandLine, ABadCommandLineEndsWithTwoAndAUsageLine) {
  const fs::path dir = MakeGameDir();
  WriteGameFile(dir, "bad.script", "0 enter\n1 nosuchkey\n");
  for (const std::string& arguments : std::vector<std::string>{"--bogus", "--until", "--dir", "--until soon", "--clock 1x", "--snap 5", "--snap =x.png",
        "--script '" + (dir / "missing.script").string() + "'", "--script '" + (dir / "bad.script").string() + "'"}) {
    CommandOutcome outcome = RunHeadlessCommand(dir, arguments);
    EXPECT_EQ(outcome.status, 2) << arguments;
    EXPECT_NE(outcome.errors.find("usage: gravlok-headless"), std::string::npos) << arguments << ": " << outcome.errors;
  }
  fs::remove_all(dir);
}

TEST(HeadlessCommandLine, RunsTheGameAndWritesTheTraceAndTheExitSnapshot) {
  const fs::path dir = MakeGameDir();
  WriteGameFile(dir, "keys.script", "# nothing pressed\n");
  const std::string arguments = "--dir '" + dir.string() + "' --script '" + (dir / "keys.script").string() +
                                "' --until 3 --clock 3600 --trace '" + (dir / "trace.txt").string() +
                                "' --snap-exit '" + (dir / "exit.png").string() + "'";
  CommandOutcome outcome = RunHeadlessCommand(dir, arguments);
  EXPECT_EQ(outcome.status, 3) << "stopped by --until";
  std::vector<unsigned char> bytes = ReadGameFile(dir, "trace.txt");
  const std::string trace(bytes.begin(), bytes.end());
  const std::string ending = "\n3.0000 exit 3\n";
  ASSERT_GE(trace.size(), ending.size()) << trace;
  EXPECT_EQ(trace.substr(trace.size() - ending.size()), ending) << trace;
  EXPECT_TRUE(fs::exists(dir / "exit.png"));
  fs::remove_all(dir);
}

}  // namespace
