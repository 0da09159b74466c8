/*
 * Checks the hit test on tank pictures, the drawing of those pictures into the work page, and the
 * lowering of a health bar in the saved battlefield. The tests share the global game, which the
 * fixture resets before each one, so each test sets up the pictures, players or damage it relies
 * on. The bar tests save a striped field, call LowerHealthBar inside a headless run and load the
 * file back, and the result is compared after the run has ended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/tanks.h"
#include "frame/game_state.h"
#include "media/screen_files.h"
#include "media/surfaces.h"
#include "support/game_fixture.h"

namespace {

platform::headless::Options InGameDir() {
  platform::headless::Options options;
  options.dir = MakeGameDir();
  return options;
}

class Tanks : public ::testing::Test {
 protected:
  void SetUp() override { game = GameState{}; }

  // i is the column and j the row, both counted from 1; row 0 and column 0 stay as SetUp left
  // them.
  static void FillPicture(int player, int picture, int colour) {
    for (int i = 1; i <= 20; ++i) {
      for (int j = 1; j <= 20; ++j) game.TankImages[player][picture][i][j] = static_cast<std::int16_t>(colour);
    }
  }
};

TEST_F(Tanks, HitTestCoversPicturePixelsOneToNineteenOnly) {
  FillPicture(2, 1, 7);
  game.players[2] = PlayerState{};
  game.players[2].facing = 1;
  game.players[2].x = 100;
  game.players[2].y = 50;
  struct Case {
    int x, y, hit;
  } cases[] = {
      {101, 51, 1}, {119, 69, 1}, {110, 60, 1},  // picture pixels 1..19
      {100, 60, 0}, {110, 50, 0},                // column 0, row 0: never filled
      {120, 60, 0}, {110, 70, 0},                // column 20, row 20: drawn, never tested
      {99, 60, 0},  {110, 49, 0}, {121, 60, 0}, {110, 71, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TankPixelHit(2, c.x, c.y), c.hit) << c.x << "," << c.y;
  }
  game.TankImages[2][1][10][10] = 0;
  EXPECT_EQ(TankPixelHit(2, 110, 60), 0) << "transparent pixel";
  // Picture 2 was never filled, while pixel (5, 5) of picture 1 is still 7, so a hit here would
  // mean that the wrong picture was read.
  game.players[2].facing = 2;
  EXPECT_EQ(TankPixelHit(2, 105, 55), 0) << "the picture of the current facing counts";
}

TEST_F(Tanks, DrawTankSkipsTransparentPixelsAndWrapsItsAddress) {
  game.TankImages[1][3][1][1] = 9;
  game.TankImages[1][3][20][20] = 300;  // the low byte is stored
  game.TankImages[1][3][2][1] = 0;
  // A background of 4 tells a skipped pixel from one stored as 0; on a black page the two would
  // look the same.
  game.WorkPage.fill(4);
  DrawTank(1, 3, 50, 10);
  EXPECT_EQ(game.WorkPage[320 * 11 + 51], 9);
  // Pixel (20, 20) lands in column 50 + 20 and row 10 + 20, and 300 - 256 leaves 44.
  EXPECT_EQ(game.WorkPage[320 * 30 + 70], 44);
  EXPECT_EQ(game.WorkPage[320 * 11 + 52], 4);

  game.WorkPage.fill(0);
  DrawTank(1, 3, 0, 204);  // 320 * 205 + 1 = 65,601 lands at 65
  EXPECT_EQ(game.WorkPage[65], 9);
  // Pixel (1, 1) falls in row -4 and column -29: 320 * -4 - 29 = -1,309, and adding 65,536 gives
  // 64,227.
  DrawTank(1, 3, -30, -5);  // -1,309 lands at 64,227, past the picture but inside the window
  EXPECT_EQ(game.WorkPage[64227], 9);
}

// A battlefield whose bars hold one colour per row, so a move shows.
constexpr int BarColour(int row) { return 100 + row - 99; }

// step is the number of rows one hit costs. For 95 health and 4 damage, 24 hits share 100 rows,
// which gives 4 whole rows each.
struct BarCase {
  int maxHealth, damage, step;
};

class HealthBar : public Tanks, public ::testing::WithParamInterface<BarCase> {};

// The 101 rows get the colours 100 to 200, none repeated and none 0, so a moved row shows where it
// came from and cannot pass for black.
Surface BarField() {
  Surface field{};
  for (int r = 99; r <= 199; ++r) {
    for (int c = 1; c <= 20; ++c) field[320 * r + c] = static_cast<std::uint8_t>(BarColour(r));
    for (int c = 300; c <= 319; ++c) field[320 * r + c] = static_cast<std::uint8_t>(BarColour(r));
  }
  field[320 * 50 + 160] = 77;
  return field;
}

// Checks the stored battlefield: the bar moved down by step rows, black above.
void ExpectBarLowered(const Surface& stored, int firstColumn, int step) {
  for (int r = 99; r <= 199; ++r) {
    for (int c = firstColumn; c < firstColumn + 20; ++c) {
      if (r == 199 && c == 319) continue;  // never saved
      // With a step of 4, row 103 must hold 100, the colour of row 99, and rows 99 to 102 are
      // black. A step of 100 leaves colour in row 199 alone.
      int expected = r - step >= 99 ? BarColour(r - step) : 0;
      // A failure returns from this helper only; the caller still runs its remaining checks.
      ASSERT_EQ(stored[320 * r + c], expected) << "row " << r << " column " << c;
    }
  }
}

TEST_P(HealthBar, OneHitMovesTheStoredBarDownByItsStep) {
  BarCase bar = GetParam();
  Surface stored{};
  Surface frameAfter{};
  GameRun run = RunHeadless(InGameDir(), [&] {
    game.players[1].maxHealth = static_cast<std::int16_t>(bar.maxHealth);
    game.weaponTable.damage[3] = static_cast<std::int16_t>(bar.damage);
    SaveScreen("tmpfight", BarField(), 0);
    game.workFileName = "tmpfight";
    // On a blank page, the bar would show at column 10, row 150 if the call left the stored
    // battlefield behind.
    game.WorkPage.fill(0);
    game.WorkPage[320 * 60 + 60] = 12;  // the frame under construction
    LowerHealthBar(1, 3);
    frameAfter = game.WorkPage;
    LoadScreen("tmpfight", stored, 0);
  });
  // Both surfaces are filled inside the run, so a run that stopped early could leave them blank;
  // the status is checked first.
  ASSERT_EQ(run.status, 0);
  ExpectBarLowered(stored, 1, bar.step);
  EXPECT_EQ(stored[320 * 50 + 160], 77) << "the rest of the field is kept";
  EXPECT_EQ(stored[320 * 150 + 310], BarColour(150)) << "the other bar is kept";
  EXPECT_EQ(frameAfter[320 * 60 + 60], 12) << "the frame goes on unchanged";
  EXPECT_EQ(frameAfter[320 * 150 + 10], 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, HealthBar,
                         ::testing::Values(BarCase{95, 4, 4},     // 23.75 gives 24 hits
                                           BarCase{50, 7, 14},    // 7 hits
                                           BarCase{95, 1, 1},     // 95 hits
                                           BarCase{25, 10, 50},   // 2.5 gives 2 hits, half the bar
                                           BarCase{10, 7, 100},   // one hit takes the whole bar
                                           BarCase{5, 10, 100}));  // 0.5 gives 0 hits: the whole bar

TEST_F(Tanks, TwoHitsInOneFrameLowerPlayerTwosBarTwice) {
  Surface stored{};
  GameRun run = RunHeadless(InGameDir(), [&] {
    game.players[2].maxHealth = 95;
    game.weaponTable.damage[1] = 4;
    SaveScreen("tmpfight", BarField(), 0);
    game.workFileName = "tmpfight";
    LowerHealthBar(2, 1);
    // The second call has to start from the file the first one wrote: 4 rows and 4 more make 8,
    // while starting again from the first field would end at 4.
    LowerHealthBar(2, 1);
    LoadScreen("tmpfight", stored, 0);
  });
  ASSERT_EQ(run.status, 0);
  ExpectBarLowered(stored, 300, 8);
  EXPECT_EQ(stored[320 * 150 + 10], BarColour(150));
  auto files = TraceEvents(run.trace, "write");
  EXPECT_EQ(std::count(files.begin(), files.end(), "pcx/chgpwr.pcx"), 2);
}

}  // namespace
