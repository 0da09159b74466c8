/*
 * Checks driving, wrapping, weapon choice and tank collisions on the global game state, without a
 * battle loop. Each test starts from a fresh state with two placed tanks whose pictures are empty,
 * and fills pictures only where a collision matters. Tests that expect a bump run headless so that
 * the tune can be counted in the trace.
 */
#include <gtest/gtest.h>

#include "battle/movement.h"
#include "frame/game_state.h"
#include "support/game_fixture.h"

namespace {

// "mbt255l64o1cgcgcg": six notes.
constexpr std::size_t kBumpNotes = 6;

class Movement : public ::testing::Test {
 protected:
  void SetUp() override {
    game = GameState{};
    Place(1, 100, 79, 2);
    Place(2, 200, 79, 1);
  }

  // The previous position is set too, because a bump puts the tank back there.
  static void Place(int player, int x, int y, int facing) {
    PlayerState& tank = game.players[player];
    tank.x = tank.prevX = static_cast<std::int16_t>(x);
    tank.y = tank.prevY = static_cast<std::int16_t>(y);
    tank.facing = static_cast<std::int16_t>(facing);
  }

  // Fills all four facings, so a turn does not change the outcome. Columns outside the range stay
  // 0, which is transparent.
  static void FillPictures(int player, int firstColumn, int lastColumn) {
    for (int f = 1; f <= 4; ++f) {
      for (int i = firstColumn; i <= lastColumn; ++i) {
        for (int j = 1; j <= 20; ++j) game.TankImages[player][f][i][j] = 5;
      }
    }
  }

  // One key step of player 1 as the battle loop takes it.
  static void Step(int action) {
    // The position must be saved before the move; KeepTankOnField returns to it after a collision.
    PlayerState& tank = game.players[1];
    tank.prevX = tank.x;
    tank.prevY = tank.y;
    MoveTank(1, action);
    KeepTankOnField(1);
  }
};

TEST_F(Movement, MovesTurnAndWrapToTheOppositeLimit) {
  struct Case {
    int x, y, step, action, x2, y2;
  } cases[] = {
      {275, 79, 10, 2, 21, 79},   // not 6 past the edge
      {25, 79, 10, 1, 279, 79},   {100, 1, 1, 3, 100, 179},
      {100, 179, 1, 4, 100, 1},   {100, 79, 40, 4, 100, 119},
      {279, 79, 1, 2, 21, 79},    {21, 79, 1, 1, 279, 79},
  };
  // The field's limits are 21 to 279 across and 1 to 179 down. Passing one lands exactly on the
  // other, with the excess dropped: 275 + 10 = 285 becomes 21.
  for (const Case& c : cases) {
    Place(1, c.x, c.y, 2);
    game.players[1].moveStep = static_cast<std::int16_t>(c.step);
    Step(c.action);
    EXPECT_EQ(game.players[1].x, c.x2) << c.x << "," << c.y << " action " << c.action;
    EXPECT_EQ(game.players[1].y, c.y2) << c.x << "," << c.y << " action " << c.action;
    EXPECT_EQ(game.players[1].facing, c.action);
  }
}

TEST_F(Movement, WeaponChoiceIsARingOfSeven) {
  game.players[1].weapon = 1;
  // Action 6 steps down and 7 steps up, so 1 goes to 7 and back to 1.
  SelectWeapon(1, 6);
  EXPECT_EQ(game.players[1].weapon, 7);
  SelectWeapon(1, 7);
  EXPECT_EQ(game.players[1].weapon, 1);
  SelectWeapon(1, 7);
  EXPECT_EQ(game.players[1].weapon, 2);
  EXPECT_EQ(game.players[1].x, 100);
  EXPECT_EQ(game.players[1].facing, 2);
}

TEST_F(Movement, DrivingIntoTheOtherTankIsUndoneWithABump) {
  FillPictures(1, 1, 20);
  FillPictures(2, 1, 20);
  // At 100 the 20-pixel tanks are 5 apart; a step to 110 would overlap them by 5 columns.
  Place(2, 125, 79, 1);
  game.players[1].moveStep = 10;
  GameRun run = RunHeadless({}, [] {
    Step(4);  // down and back up: free
    Step(3);
    Step(2);  // right into the other tank
  });
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(game.players[1].x, 100);
  EXPECT_EQ(game.players[1].y, 79);
  EXPECT_EQ(game.players[1].facing, 2) << "the turn stays";
  EXPECT_EQ(TraceEvents(run.trace, "tone").size(), kBumpNotes) << "the bump tune plays once";
}

TEST_F(Movement, TransparentPixelsNeverCollide) {
  FillPictures(1, 1, 10);   // player 1's right half is empty
  FillPictures(2, 11, 20);  // player 2's left half too
  Place(2, 100, 79, 1);
  game.players[1].moveStep = 1;
  Place(1, 99, 79, 2);
  Step(2);  // onto the same corner: the filled halves do not meet
  EXPECT_EQ(game.players[1].x, 100);
}

TEST_F(Movement, TanksThatAlreadyOverlapStayOverlapped) {
  FillPictures(1, 1, 20);
  FillPictures(2, 1, 20);
  // The tanks overlap from the start and the previous position equals the current one, so undoing
  // the move changes nothing.
  Place(2, 105, 79, 1);
  GameRun run = RunHeadless({}, [] { KeepTankOnField(1); });
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(game.players[1].x, 100);
  EXPECT_EQ(TraceEvents(run.trace, "tone").size(), kBumpNotes) << "hundreds of pixel pairs meet, one bump";
}

}  // namespace
