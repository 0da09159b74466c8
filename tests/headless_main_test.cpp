#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include "support/game_fixture.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status;
  std::string errors;
};

// Runs gravlok-headless with the given arguments (already quoted for the shell).
Outcome RunCommand(const fs::path& dir, const std::string& arguments) {
  const fs::path errors = dir / "stderr.txt";
  const std::string command =
      std::string("'") + GRAVLOK_HEADLESS_EXE + "' " + arguments + " 2>'" + errors.string() + "' >/dev/null";
  const int result = std::system(command.c_str());
  std::ifstream in(errors);
  std::stringstream text;
  text << in.rdbuf();
  return {WIFEXITED(result) ? WEXITSTATUS(result) : -1, text.str()};
}

TEST(HeadlessCommandLine, ABadCommandLineEndsWithTwoAndAUsageLine) {
  const fs::path dir = MakeGameDir();
  WriteGameFile(dir, "bad.script", "0 enter\n1 nosuchkey\n");
  for (const std::string& arguments : std::vector<std::string>{"--bogus", "--until", "--dir", "--until soon", "--clock 1x", "--snap 5", "--snap =x.png",
        "--script '" + (dir / "missing.script").string() + "'", "--script '" + (dir / "bad.script").string() + "'"}) {
    Outcome outcome = RunCommand(dir, arguments);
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
  Outcome outcome = RunCommand(dir, arguments);
  std::vector<unsigned char> bytes = ReadGameFile(dir, "trace.txt");
  const std::string trace(bytes.begin(), bytes.end());
  ASSERT_FALSE(trace.empty());
  const std::string ending = " exit " + std::to_string(outcome.status) + "\n";
  ASSERT_GE(trace.size(), ending.size());
  EXPECT_EQ(trace.substr(trace.size() - ending.size()), ending) << trace;
  EXPECT_TRUE(fs::exists(dir / "exit.png"));
  fs::remove_all(dir);
}

}  // namespace
