/*
 * Runs the game's start on the headless backend and checks what it loads, how it stops on bad
 * files and whether a run can be repeated. Tests build a game directory, run InitGame alone or the
 * whole program in it, then inspect the exit status, the trace, the global game, the palette or
 * the screen. Status 1 marks a fatal report, 3 a run stopped at its time limit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/game_state.h"
#include "frame/startup.h"
#include "platform/platform.h"
#include "support/front_end_script.h"
#include "support/game_fixture.h"
#include "support/stored_settings.h"

namespace {

using namespace std::string_literals;

// A palette in which colour 15 is not white and colour 0 not black.
std::string TestPalette() {
  // Red wraps at 64 to stay within the DAC's range of 0 to 63: colour 0 becomes 7,0,9 and colour
  // 15 becomes 22,3,9.
  std::string text;
  for (int colour = 0; colour < 256; ++colour) {
    text += std::to_string((colour + 7) % 64) + "," + std::to_string(colour / 4) + "," + std::to_string(9) + "\r\n";
  }
  return text;
}

// Sixteen quoted keys, then three pairs of numbers. The s suffix keeps the full length, as the
// ninth key is a zero byte that would end a plain C string.
const std::string kSetup =
    "\"j\"\r\n\"l\"\r\n\"i\"\r\n\"k\"\r\n\" \"\r\n\"1\"\r\n\"2\"\r\n\"3\"\r\n"
    "\"\0\"\r\n\"6\"\r\n\"8\"\r\n\"2\"\r\n\"\r\"\r\n\"-\"\r\n\"+\"\r\n\"0\"\r\n"
    "7,4\r\n45,90\r\n12,33\r\n"s;

// A game directory with our own palette and the given setup.dat (none when empty).
std::string GameDirWith(const std::string& setup) {
  std::string dir = MakeGameDir();
  WriteGameFile(dir, "data/standard.pal", TestPalette());
  // A setup.dat copied along with the directory goes first, so that an empty argument really means
  // a missing file.
  std::filesystem::remove(std::filesystem::path(dir) / "setup.dat");
  if (!setup.empty()) WriteGameFile(dir, "setup.dat", setup);
  return dir;
}

GameRun InitIn(const std::string& dir, const std::string& script = "") {
  // Settings left by an earlier test must not pass for ones that InitGame has read.
  game = GameState{};
  platform::headless::Options options;
  options.dir = dir;
  options.script = script;
  return RunHeadless(options, InitGame);
}

TEST(Startup, InitGameLoadsThePaletteThenTakesEverySettingFromSetupDat) {
  game.mapChoice = 3;
  GameRun run = InitIn(GameDirWith(kSetup));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(TraceEvents(run.trace, "read"), (std::vector<std::string>{"data/standard.pal", "setup.dat"}));
  EXPECT_EQ(game.pageSegment, &game.WorkPage);
  EXPECT_EQ(game.pageOffset, 0);
  EXPECT_EQ(game.mapChoice, 0);
  EXPECT_EQ(game.keyCursor1, 1.0f);
  EXPECT_EQ(game.keyCursor2, 1.0f);
  // The literal is split after the zero byte, because the 6 would otherwise join the octal escape
  // and be lost as a key.
  EXPECT_EQ(Stored(), (Settings{"jlik 123\0" "682\r-+0"s, {7, 4, 45, 90, 12, 33}}));
  const std::int16_t damage[] = {0, 4, 2, 7, 1, 2, 10, 1, 3, 6, 5};
  const std::int16_t speed[] = {0, 5, 4, 2, 1, 10, 7, 1, 1, 10, 1};
  for (int kind = 1; kind <= 10; ++kind) {
    EXPECT_EQ(game.weaponTable.damage[kind], damage[kind]) << kind;
    EXPECT_EQ(game.weaponTable.speed[kind], speed[kind]) << kind;
  }
  std::uint8_t red = 0, green = 0, blue = 0;
  platform::ReadDac(200, red, green, blue);
  EXPECT_EQ(std::vector<int>({red, green, blue}), (std::vector<int>{(200 + 7) % 64, 50, 9}));
}

TEST(Startup, AMissingSetupDatStopsWithAReadableReport) {
  GameRun run = InitIn(GameDirWith(""), "5 space");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(TraceEvents(run.trace, "fatal"), (std::vector<std::string>{"File not found: setup.dat"}));
  // The report waits for a key before the end.
  EXPECT_EQ(TraceEvents(run.trace, "key"), (std::vector<std::string>{"20"}));
  // The space typed at second 5 ends the report, so the exit carries that time.
  EXPECT_EQ(run.trace.back(), "5.0000 exit 1");
  std::uint8_t red = 0, green = 0, blue = 0;
  // The test palette gives 22,3,9 for colour 15 and 7,0,9 for colour 0, so pure white and black
  // here show that the report sets both colours itself.
  platform::ReadDac(15, red, green, blue);
  EXPECT_EQ(std::vector<int>({red, green, blue}), (std::vector<int>{63, 63, 63}));
  platform::ReadDac(0, red, green, blue);
  EXPECT_EQ(std::vector<int>({red, green, blue}), (std::vector<int>{0, 0, 0}));
  // The report on the first text row, what it concerns on the second, nothing below.
  auto inkInRows = [](int top, int bottom) {
    int ink = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) ink += platform::VideoMemory()[static_cast<std::size_t>(y * kScreenWidth + x)] == 15;
    }
    return ink;
  };
  EXPECT_GT(inkInRows(0, 8), 0);
  EXPECT_GT(inkInRows(8, 16), 0);
  EXPECT_EQ(inkInRows(16, kScreenHeight), 0);
}

TEST(Startup, ASetupDatShortOfItemsStopsWithInputPastEnd) {
  // Cuts off the last pair, so the file ends after 45,90 and two numbers are missing.
  std::string shortSetup = kSetup.substr(0, kSetup.rfind("12,33"));
  GameRun run = InitIn(GameDirWith(shortSetup));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(TraceEvents(run.trace, "fatal"), (std::vector<std::string>{"Input past end of file: setup.dat"}));
}

TEST(Startup, AFileTooLargeForItsFormatStopsTheGameNamingIt) {
  struct Case {
    const char* file;
    std::uintmax_t size;
    const char* report;
  } cases[] = {
      {"data/standard.pal", kHugeFileBytes, "Illegal function call: data\\standard.pal"},
      {"setup.dat", kHugeFileBytes, "Illegal function call: setup.dat"},
      {"pcx/menuscn.pcx", kHugeFileBytes, "Illegal function call: pcx\\menuscn.pcx"},
      {"pcx/menuscn.pcx", 7 + 65535 + 1, "Illegal function call: pcx\\menuscn.pcx"},  // one byte too many
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " of " + std::to_string(c.size) + " bytes");
    const std::string dir = MakeGameDir();
    std::filesystem::resize_file(std::filesystem::path(dir) / c.file, c.size);  // sparse beyond the data
    const GameRun run = RunGameIn(dir, "", 30);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(TraceEvents(run.trace, "fatal"), (std::vector<std::string>{c.report}));
  }
  // The largest body a screen file's length word gives still loads.
  const std::string dir = MakeGameDir();
  std::filesystem::resize_file(std::filesystem::path(dir) / "pcx/menuscn.pcx", 7 + 65535);
  // Status 3, one second past the menu's first frame, shows that the game was still running and
  // had not stopped with a report.
  EXPECT_EQ(RunGameIn(dir, "", MenuStartTime() + 1).status, 3);
}

struct Outcome {
  GameRun run;
  Surface screen;
};

Outcome RunWholeGame(double clock) {
  platform::headless::Options options;
  options.dir = GameDirWith(kSetup);
  options.script = "1 space\n8 down\n9 down\n10 up";
  options.clock = clock;
  options.until = 20;
  Outcome outcome{RunHeadless(options, [] { RunProgram(); }), {}};
  // The screen is copied here, before the next run draws over it.
  outcome.screen = platform::VideoMemory();
  return outcome;
}

TEST(Startup, TheSameKeysAndClockGiveTheSameRunTwiceAndTheClockSeedsIt) {
  Outcome first = RunWholeGame(36000);
  Outcome second = RunWholeGame(36000);
  Outcome otherClock = RunWholeGame(50000);
  EXPECT_EQ(first.run.status, 3);  // still on the menu when the run is stopped
  // An empty trace has no front, so the test must stop here. The substr below skips seven
  // characters, a time such as 0.0000 and its space.
  ASSERT_FALSE(first.run.trace.empty());
  EXPECT_EQ(first.run.trace.front().substr(7, 14), "run intro.exe ");
  // The two runs use directories of their own, so equal traces also need paths that do not name
  // the directory.
  EXPECT_EQ(first.run.trace, second.run.trace);
  EXPECT_TRUE(first.screen == second.screen);
  // The star field is drawn from the random numbers, so another start time shows other stars.
  EXPECT_FALSE(first.screen == otherClock.screen);
}

}  // namespace
