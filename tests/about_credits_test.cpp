/*
 * Plays scripted keys through the whole game and judges it by the state left in game, the trace of
 * file events and video memory. The About test leafs through the pages, and the Credits tests quit
 * from the menu and let the program run to its end. RollOf turns the trace into frame counts, so
 * the roll's length is measured without looking at pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/game_state.h"
#include "platform/platform.h"
#include "support/front_end_script.h"
#include "support/game_fixture.h"

namespace {

std::vector<std::string> Repeat(const std::string& key, int times) { return std::vector<std::string>(times, key); }

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The two downs lead from the menu's first item to item 3, the menuItem the About cases expect.
const std::vector<std::string> kToAbout = {"down", "down", "enter"};
const std::vector<std::string> kQuit = {"up", "enter"};

// What the closing sequence wrote after the quit key: the roll's shown frames,
// then the final scroll's steps on video memory after the last of them.
struct Roll {
  int frames = 0;
  int finalSteps = 0;
  double firstFrame = 0;
  double lastFrame = 0;
};

// Lines before quitTime are skipped so that earlier writes of the same files don't count. The
// scroll counter restarts at each roll frame, which leaves just the steps after the last one.
Roll RollOf(const GameRun& run, double quitTime) {
  Roll roll;
  int scrollsSinceFrame = 0;
  for (const std::string& line : run.trace) {
    if (TraceTime(line) < quitTime) continue;
    if (line.find(" write tempsave.pcx") != std::string::npos) {
      if (roll.frames++ == 0) roll.firstFrame = TraceTime(line);
      roll.lastFrame = TraceTime(line);
      scrollsSinceFrame = 0;
    }
    if (line.find(" write tmpfight.pcx") != std::string::npos) ++scrollsSinceFrame;
  }
  roll.finalSteps = scrollsSinceFrame;
  return roll;
}

}  // namespace

TEST(About, LeftAndRightLeafThroughThePages) {
  struct AboutCase {
    std::vector<std::string> keys;
    int menuScreen;
    int menuItem;
    int aboutPage;
    std::string workFileName;
  };
  // Nine rights from page 1 stop at page 8: seven move, two do nothing. Left on page 1 returns to
  // the menu with page 0, so the third case goes 2, 3, 2, 1, menu. The keys of the last case leave
  // page 1 showing.
  const std::vector<AboutCase> cases = {
      {Concat(kToAbout, Repeat("right", 9)), 3, 3, 8, "about8"},
      {Concat(kToAbout, {"left"}), 0, 3, 0, "menuscn"},
      {Concat(kToAbout, {"right", "right", "left", "left", "left"}), 0, 3, 0, "menuscn"},
      {Concat(kToAbout, {"enter", "space", "f1"}), 3, 3, 1, "about1"},
  };
  const double start = MenuStartTime() + 0.2;
  for (const AboutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.keys.size()) + " keys, last " + c.keys.back());
    const GameRun run = RunGame(TypeKeys(start, c.keys), AfterKeys(start, c.keys) + 0.2);
    ASSERT_EQ(run.status, 3);
    EXPECT_EQ(game.menuScreen, c.menuScreen);
    EXPECT_EQ(game.menuItem, c.menuItem);
    EXPECT_EQ(game.aboutPage, c.aboutPage);
    EXPECT_EQ(game.workFileName, c.workFileName);
    EXPECT_EQ(CountEvents(run.trace, "read", "pcx/about9.pcx"), 0);
    EXPECT_GT(CountEvents(run.trace, "read", "pcx/" + c.workFileName + ".pcx"), 0);
  }
}

TEST(Credits, WithoutAKeyTheRollLasts420FramesAndTheFinalScroll80) {
  const double start = MenuStartTime() + 0.2;
  const double quitTime = start + 0.2;
  // A key pressed before the roll begins is thrown away.
  const std::string script = TypeKeys(start, kQuit) + std::to_string(quitTime + 0.05) + " x\n";
  const GameRun run = RunGame(script, 120.0);
  ASSERT_EQ(run.status, 0);
  const Roll roll = RollOf(run, quitTime);
  // The 420 frames span 419 ticks of 65536 / 1193180 s, about 23.01 s; the tolerance below is just
  // over one tick.
  EXPECT_EQ(roll.frames, 420);
  EXPECT_EQ(roll.finalSteps, 80);
  // One timer tick per frame.
  EXPECT_NEAR(roll.lastFrame - roll.firstFrame, 419 * 65536.0 / 1193180.0, 0.06);

  // The settings are written last, after the thank-you screen, and the program ends.
  ASSERT_GE(run.trace.size(), 2u);
  EXPECT_NE(run.trace[run.trace.size() - 2].find(" write setup.dat"), std::string::npos);
  EXPECT_NE(run.trace.back().find(" exit 0"), std::string::npos);
  EXPECT_EQ(CountEvents(run.trace, "write", "setup.dat"), 1);

  // "Thanks for playing." stays in video memory: 19 glyph cells from column 8 of row 8.
  int lit = 0;
  // Cells are 9 pixels apart, so the 19th starts at x 73 + 162 = 235.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (platform::VideoMemory()[320 * y + x] == 0) continue;
      ++lit;
      EXPECT_TRUE(y >= 89 && y <= 99 && x >= 73 && x <= 73 + 18 * 9 + 10) << x << "," << y;
    }
  }
  EXPECT_GT(lit, 0);
}

TEST(Credits, AKeyDuringTheRollSpeedsItUp) {
  const double start = MenuStartTime() + 0.2;
  const double quitTime = start + 0.2;
  const GameRun plain = RunGame(TypeKeys(start, kQuit), 120.0);
  const double rollStart = RollOf(plain, quitTime).firstFrame;
  // firstFrame stays 0 when no roll frame was found, so this also catches an empty roll.
  ASSERT_GT(rollStart, quitTime);

  // Pressed before line 1 enters: from then on a line every 4 frames.
  const GameRun fast = RunGame(TypeKeys(start, kQuit) + std::to_string(rollStart + 0.3) + " x\n", 120.0);
  ASSERT_EQ(fast.status, 0);
  const Roll roll = RollOf(fast, quitTime);
  EXPECT_EQ(roll.frames, 20 + 20 * 4);
  EXPECT_EQ(roll.finalSteps, 14);
}
