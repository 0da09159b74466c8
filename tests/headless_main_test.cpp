#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "support/game_fixture.h"
#include "support/headless_command.h"

namespace fs = std::filesystem;

namespace {

TEST(HeadlessCommandLine, ABadCommandLineEndsWithTwoAndAUsageLine) {
  const fs::path dir = MakeGameDir();
  WriteGameFile(dir, "bad.script", "0 enter\n1 nosuchkey\n");
  for (const std::string& arguments : std::vector<std::string>{"--bogus", "--until", "--dir", "--until soon", "--clock 1x", "--snap 5", "--snap =x.png",
        "--relay ws://127.0.0.1:1", "--relay http://127.0.0.1 --host", "--relay --host", "--script '" + (dir / "missing.script").string() + "'", "--script '" + (dir / "bad.script").string() + "'"}) {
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

// The run stamps every line of its trace with the wall time it happened at:
// held to the wall clock, never before the game's own time; unpaced, the
// game's 20 s go by long before 20 s of the wall clock.
TEST(HeadlessCommandLine, TheWallTraceIsTheTraceWithTheWallTimeOfEachLine) {
  const fs::path dir = MakeGameDir();
  WriteGameFile(dir, "keys.script", "0.5 enter\n");
  for (const bool realtime : {true, false}) {
    const std::string arguments = "--dir '" + dir.string() + "' --script '" + (dir / "keys.script").string() +
                                  "' --until " + (realtime ? "1 --realtime" : "20") + " --trace '" +
                                  (dir / "trace.txt").string() + "' --wall-trace '" + (dir / "wall.txt").string() + "'";
    EXPECT_EQ(RunHeadlessCommand(dir, arguments).status, 3);
    const std::vector<unsigned char> traceBytes = ReadGameFile(dir, "trace.txt");
    const std::vector<unsigned char> wallBytes = ReadGameFile(dir, "wall.txt");
    std::istringstream trace(std::string(traceBytes.begin(), traceBytes.end()));
    std::istringstream wall(std::string(wallBytes.begin(), wallBytes.end()));
    std::string traceLine;
    std::string wallLine;
    double lastWall = -1;
    int lines = 0;
    for (; std::getline(trace, traceLine); ++lines) {
      ASSERT_TRUE(std::getline(wall, wallLine)) << "the wall trace ends before " << traceLine;
      const std::size_t space = wallLine.find(' ');
      ASSERT_NE(space, std::string::npos) << wallLine;
      EXPECT_EQ(wallLine.substr(space + 1), traceLine);
      lastWall = std::stod(wallLine.substr(0, space));
      if (realtime) {
        EXPECT_GE(lastWall, std::stod(traceLine) - 0.01) << wallLine;
      }
    }
    EXPECT_FALSE(std::getline(wall, wallLine)) << "more lines than the trace: " << wallLine;
    EXPECT_GT(lines, 2);
    if (!realtime) {
      EXPECT_LT(lastWall, 20) << "the last line's wall time";
    }
  }
  fs::remove_all(dir);
}

}  // namespace

namespace {

// A script or a replay is read only from a regular file of bounded size: a device, a FIFO
// (which would block) or a directory is refused at once, and so is a huge file.
TEST(HeadlessCommandLine, AnInputThatIsNoRegularFileOrTooLargeIsRefusedAtOnce) {
  const fs::path dir = MakeGameDir();
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directories(dir / "folder");
  WriteGameFile(dir, "huge.script", std::string(8 * 1024 * 1024 + 1, '\n'));
  const std::vector<std::pair<std::string, const char*>> inputs = {
      {"/dev/zero", "not a regular file"},
      {(dir / "fifo").string(), "not a regular file"},
      {(dir / "folder").string(), "is a directory"},
      {(dir / "huge.script").string(), "larger than 8 MiB"},
  };
  for (const char* option : {"--script", "--replay"}) {
    for (const auto& [file, message] : inputs) {
      SCOPED_TRACE(std::string(option) + " " + file);
      // The time limit only ends a run that waits on the FIFO.
      const CommandOutcome outcome =
          RunShell(dir.string(), "timeout 20 " + HeadlessCommand("--dir " + Quoted(dir.string()) + " " + option + " " +
                                                                 Quoted(file)));
      EXPECT_EQ(outcome.status, 2);
      EXPECT_NE(outcome.errors.find(message), std::string::npos) << outcome.errors;
    }
  }
  fs::remove_all(dir);
}

// With no directory to keep the options in, the game says so, plays with the options it
// found and ends as it would, saying again that they were not kept.
TEST(HeadlessCommandLine, WithNoWritableUserDirectoryTheGamePlaysOnAndSaysTheOptionsAreNotKept) {
  const fs::path dir = MakeGameDir();
  WriteGameFile(dir, "not-a-directory", "a file");
  fs::create_directories(dir / "setup-is-a-directory" / "setup.dat");
  // Quit from the menu: the credits roll and the game ends with 0 after writing setup.dat.
  WriteGameFile(dir, "quit.script", "9.1 up\n9.4 enter\n");
  for (const char* user : {"not-a-directory", "setup-is-a-directory"}) {
    SCOPED_TRACE(user);
    const fs::path trace = dir / "trace.txt";
    const CommandOutcome outcome = RunHeadlessCommand(
        dir.string(), "--data " + Quoted(dir.string()) + " --user " + Quoted((dir / user).string()) + " --script " +
                          Quoted((dir / "quit.script").string()) + " --until 120 --trace " + Quoted(trace.string()));
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_NE(outcome.errors.find("the options will not be kept"), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.errors.find("The options were not saved"), std::string::npos) << outcome.errors;
    const std::vector<unsigned char> events = ReadGameFile(dir.string(), "trace.txt");
    const std::string text(events.begin(), events.end());
    EXPECT_NE(text.find(" write setup.dat\n"), std::string::npos);
    EXPECT_EQ(text.find(" fatal "), std::string::npos) << text.substr(text.find(" fatal "));
  }
  EXPECT_TRUE(fs::is_directory(dir / "setup-is-a-directory" / "setup.dat"));
  fs::remove_all(dir);
}

}  // namespace
