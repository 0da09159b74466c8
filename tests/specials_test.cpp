/*
 * Checks the special weapons by calling SpecialAction on a prepared match and stepping the
 * resulting shots by hand. Tests alter the global game, run their steps as the body of a headless
 * run, then read slots, health and work-page pixels, or afterwards the trace and the stored
 * battlefield. SetUpBattle must come before these changes, since it replaces the whole game.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "battle/weapons.h"
#include "support/battle_run.h"

namespace {

class Specials : public ::testing::Test {
 protected:
  void SetUp() override { SetUpBattle(); }
  PlayerState& me = game.players[1];
  PlayerState& foe = game.players[2];
};

bool IsBeamColour(int c) { return c == 43 || c == 44; }

TEST_F(Specials, ABeamTracesAJaggedLineToTheEdgeWithinOneKey) {
  GameRun run = RunBattleBody([&] {
    me.x = 100;
    me.facing = 1;
    me.nextSlot = 7;
    game.shots[1][7].kind = 3;
    SpecialAction(1);
    int previousRow = -1;
    // Facing 1 fires to the left: from x 100 the beam starts at column 98 and must fill each
    // column down to 20, while 19 stays free.
    for (int c = 98; c >= 20; --c) {
      int found = 0;
      int row = -1;
      for (int r = 0; r < 200; ++r) {
        if (IsBeamColour(WorkPixel(c, r))) {
          ++found;
          row = r;
        }
      }
      ASSERT_EQ(found, 1) << "column " << c;
      if (previousRow >= 0) {
        EXPECT_LE(std::abs(row - previousRow), 1);
      }
      previousRow = row;
    }
    for (int r = 0; r < 200; ++r) EXPECT_FALSE(IsBeamColour(WorkPixel(19, r)));
    EXPECT_EQ(me.specialsLeft, 2);
    // Slot 7 keeps its kind and stays idle, because the beam takes no shot slot.
    EXPECT_EQ(me.nextSlot, 7);
    EXPECT_EQ(game.shots[1][7].kind, 3);
    EXPECT_EQ(game.shots[1][7].state, 0);
    EXPECT_EQ(foe.health, 95);
  });
  EXPECT_EQ(CountEvents(run, "tone", "220 6 0"), 1);
  EXPECT_EQ(HitTunes(run), 0);
}

TEST_F(Specials, ABeamHitTakesOneHealthAndTheBarStepOfAThreePointHit) {
  GameRun run = RunBattleBody([&] {
    foe.x = 65;
    SpecialAction(1);
    EXPECT_EQ(foe.health, 94);
    EXPECT_EQ(me.specialsLeft, 2);
  });
  EXPECT_EQ(HitTunes(run), 1);
  EXPECT_EQ(CountEvents(run, "write", "pcx/chgpwr.pcx"), 1);
  EXPECT_EQ(BarRowsLost(run.dir, 2), 3);  // 95 / 3 rounds to 32 hits of 3 rows
}

TEST_F(Specials, AClusterShellSlidesFortyFivePixelsThenBurstsIntoEightShots) {
  RunBattleBody([&] {
    me.specialKind = 2;
    me.nextSlot = 20;
    SpecialAction(1);
    EXPECT_EQ(me.nextSlot, 21);
    EXPECT_EQ(me.specialsLeft, 2);
    // The shell starts at the muzzle, x 61, and nine frames of 5 pixels bring it to 106; the tenth
    // bursts it there.
    for (int frame = 0; frame < 9; ++frame) RunShots(1);
    EXPECT_EQ(game.shots[1][20].x, 61 + 45);
    EXPECT_EQ(game.shots[1][20].state, 1);
    RunShots(1);
    EXPECT_EQ(game.shots[1][20].state, 0);
    // Slots above the shell move in the burst's frame; those that wrapped wait.
    const struct {
      int slot, x, y, dx, dy;
    } fragments[] = {{21, 111, 105, 1, 1},  {22, 111, 100, 1, 0}, {1, 106, 100, 1, -1}, {2, 106, 100, 0, 1},
                     {3, 106, 100, 0, -1}, {4, 106, 100, -1, 1}, {5, 106, 100, -1, 0}, {6, 106, 100, -1, -1}};
    for (const auto& f : fragments) {
      const ShotSlot& s = game.shots[1][f.slot];
      EXPECT_EQ(s.kind, 1) << f.slot;
      EXPECT_NE(s.state, 0) << f.slot;
      EXPECT_EQ(s.speed, 5) << f.slot;
      EXPECT_EQ(s.x, f.x) << f.slot;
      EXPECT_EQ(s.y, f.y) << f.slot;
      EXPECT_EQ(s.dx, f.dx) << f.slot;
      EXPECT_EQ(s.dy, f.dy) << f.slot;
    }
    // The eight fragments fill slots 21, 22 and 1 to 6, yet nextSlot still reads 21, as the burst
    // does not advance it.
    EXPECT_EQ(me.nextSlot, 21);
    RunShots(1);
    EXPECT_EQ(game.shots[1][1].x, 111);
    EXPECT_EQ(game.shots[1][1].y, 95);
  });
}

TEST_F(Specials, ReversalTurnsTheOpponentsShotsBack) {
  RunBattleBody([&] {
    foe.specialKind = 3;
    ShotSlot* shots = game.shots[1].data();
    shots[1] = ShotSlot{100, 100, 1, 0, 1, 0, 1, 0, 5, 0};   // straight, flying right
    shots[2] = ShotSlot{120, 60, 1, 0, 1, 0, 6, 0, 0, 0};    // a mine at rest
    shots[3] = ShotSlot{70, 140, 1, 0, 1, 0, 6, 0, 4, 0};    // a mine still sliding
    shots[4] = ShotSlot{150, 160, 0, 1, 1, 0, 9, 0, 6, 6};   // a cluster shell in flight
    SpecialAction(2);
    EXPECT_EQ(foe.specialsLeft, 2);
    // Reversal works through the sign of the speed: the sliding mine goes from 4 to -4, so one
    // frame takes it from 70 to 66, while the mine at speed 0 stays put.
    RunShots(1);
    EXPECT_EQ(shots[1].x, 95);
    EXPECT_EQ(shots[2].x, 120);
    EXPECT_EQ(shots[2].speed, 0);
    EXPECT_EQ(shots[3].x, 66);
    EXPECT_EQ(shots[3].speed, -4);
    EXPECT_EQ(shots[4].state, 0);  // burst at once
    // The burst fills the slots after the shell's own, 5 to 12. RunShots reaches them later in the
    // same pass, so they have already moved 5 pixels: x from 150 to 155, and y from 160 to 155 in
    // slot 12.
    EXPECT_EQ(shots[5].kind, 1);
    EXPECT_EQ(shots[5].x, 155);
    EXPECT_EQ(shots[12].y, 155);
    // Four pixels a frame take the mine from 66 to 22 after eleven frames and to 18 on the
    // twelfth, past the limit of 21.
    for (int frame = 0; frame < 12; ++frame) RunShots(1);
    EXPECT_EQ(shots[3].state, 0);  // the reversed mine slid off the field
    EXPECT_LT(shots[3].x, 21);
    EXPECT_EQ(shots[2].state, 1);
  });
}

TEST_F(Specials, NothingButThePreparationWithoutASpecialToUse) {
  struct Case {
    int kind, finished;
  };
  for (const Case c : {Case{0, 0}, Case{4, 0}, Case{1, 1}, Case{2, 1}, Case{3, 1}}) {
    SetUpBattle();
    me.specialKind = static_cast<std::int16_t>(c.kind);
    game.blasterFinished = static_cast<std::int16_t>(c.finished);
    // A shot of the foe in flight, whose speed would change if kind 3 took effect although
    // blasterFinished is set.
    game.shots[2][1] = ShotSlot{200, 100, -1, 0, 1, 0, 1, 0, 5, 0};
    GameRun run = RunBattleBody([&] { SpecialAction(1); });
    EXPECT_EQ(me.specialsLeft, 3) << c.kind;
    EXPECT_EQ(me.nextSlot, 1);
    EXPECT_EQ(game.shots[1][1].state, 0);
    EXPECT_EQ(game.shots[1][1].x, 61);  // the slot was still placed at the muzzle
    EXPECT_EQ(game.shots[2][1].speed, 5);
    EXPECT_EQ(foe.health, 95);
    EXPECT_EQ(CountEvents(run, "tone", "220 6 0"), 1);
  }
}

}  // namespace
