#include <gtest/gtest.h>

#include <string>

#include "battle/battle_loop.h"
#include "frame/game_state.h"
#include "support/game_fixture.h"

namespace {

class BattleLoop : public ::testing::Test {
 protected:
  void SetUp() override { game = GameState{}; }
};

int Pixel(int x, int y) { return game.WorkPage[320 * y + x]; }

TEST_F(BattleLoop, HudShowsSpecialsAsPlusesAndTheWeaponAsAGauge) {
  game.players[1].specialsLeft = 24;
  game.players[1].weapon = 7;
  game.players[2].specialsLeft = 0;
  game.players[2].weapon = 1;
  DrawHud(1);
  DrawHud(2);
  for (int k = 1; k <= 24; ++k) {
    int row = 200 - 4 * k;
    EXPECT_EQ(Pixel(18, row), 44) << k;
    EXPECT_EQ(Pixel(17, row), 42);
    EXPECT_EQ(Pixel(19, row), 42);
    EXPECT_EQ(Pixel(18, row - 1), 42);
    EXPECT_EQ(Pixel(18, row + 1), 42);
  }
  EXPECT_EQ(Pixel(18, 100), 0) << "the 24th marker is the last, at row 104";
  EXPECT_EQ(Pixel(18, 102), 0);
  for (int row = 0; row < 200; ++row) {
    EXPECT_EQ(Pixel(11, row), row >= 56 && row <= 90 ? 40 : 0) << "player 1 gauge row " << row;
    EXPECT_EQ(Pixel(310, row), row >= 86 && row <= 90 ? 55 : 0) << "player 2 gauge row " << row;
    EXPECT_EQ(Pixel(302, row), 0) << "no specials, no markers";
  }
}

}  // namespace
