/*
 * Follows shots from firing to their end: the slot taken, the muzzle, the flight, the drawing, the
 * bounds and the hits. SetUpBattle supplies the starting positions, and FireWeapon then fills the
 * slot that nextSlot points to. A RunShots call draws a live shot where it stands and moves it
 * afterwards, so expected pixels use the position before the update and expected slot values the
 * one after it. State 0 marks a slot whose shot is over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "battle/weapons.h"
#include "media/sprite_tables.h"
#include "support/battle_run.h"

namespace {

using Point = std::pair<int, int>;
Point At(const ShotSlot& slot) { return {slot.x, slot.y}; }

class Weapons : public ::testing::Test {
 protected:
  void SetUp() override { SetUpBattle(); }
  // These refer into the global game, so they show what SetUpBattle and the weapon code write
  // there.
  PlayerState& me = game.players[1];
  PlayerState& foe = game.players[2];
  ShotSlot& Slot(int s) { return game.shots[1][s]; }
};

TEST_F(Weapons, TheRingOfSlotsWrapsAndASpreadTakesThree) {
  GameRun run = RunBattleBody([&] {
    // Starting from slot 1, 22 shots fill slots 1 to 22 and bring nextSlot round to 1 again.
    for (int n = 1; n <= 22; ++n) FireWeapon(1);
    EXPECT_EQ(me.nextSlot, 1);
    me.x = 100;
    FireWeapon(1);  // the 23rd shot replaces the oldest at once
    EXPECT_EQ(Slot(1).x, 121);
    EXPECT_EQ(Slot(2).x, 61);
    EXPECT_EQ(me.nextSlot, 2);

    // Starting at 21 makes the three shots of the spread straddle the end of the ring: 21, 22,
    // then 1, with 2 next.
    me.nextSlot = 21;
    me.weapon = 2;
    FireWeapon(1);
    EXPECT_EQ(me.nextSlot, 2);
    const int slots[3] = {21, 22, 1};
    for (int n = 0; n < 3; ++n) {
      EXPECT_EQ(Slot(slots[n]).kind, 2);
      EXPECT_EQ(Slot(slots[n]).speed, 4);
      EXPECT_EQ(Slot(slots[n]).dx, 1);
      EXPECT_EQ(Slot(slots[n]).dy, n - 1);
      EXPECT_EQ(At(Slot(slots[n])), Point(121, 100));
    }
    me.facing = 3;
    FireWeapon(1);  // facing up the fan opens across the columns
    EXPECT_EQ(Slot(2).dx, -1);
    EXPECT_EQ(Slot(4).dx, 1);
    EXPECT_EQ(Slot(4).dy, -1);
    EXPECT_EQ(Slot(3).y, 89);
  });
  // The launch tune (six notes of 6/400 s) queues whole while at most a tenth of a second
  // of sound waits: two of the 25 shots fired at one instant are heard, the rest dropped whole.
  EXPECT_EQ(CountEvents(run, "tone", "220 6 0"), 2);
  EXPECT_EQ(TraceEvents(run.trace, "tone").size(), 2u * 6u);
}

TEST_F(Weapons, MuzzleAndKindOfEachWeapon) {
  struct Case {
    int weapon, facing, x, y, kind, dx, dy, speed;
  };
  const Case cases[] = {
      {1, 1, 39, 100, 1, -1, 0, 5}, {3, 2, 61, 100, 3, 1, 0, 2},  {4, 3, 50, 89, 4, 0, -1, 1},
      {5, 4, 50, 111, 5, 0, 0, 10}, {6, 4, 50, 111, 6, 0, 1, 7},
  };
  RunBattleBody([&] {
    // The muzzle is worked out from the corner (40, 90): one pixel before it when facing left or
    // up (39 or 89), 21 past it when facing right or down (61 or 111), and 10 along the other
    // axis.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.weapon);
      me.weapon = static_cast<std::int16_t>(c.weapon);
      me.facing = static_cast<std::int16_t>(c.facing);
      me.nextSlot = 5;
      FireWeapon(1);
      const ShotSlot& s = Slot(5);
      EXPECT_EQ(s.x, c.x);
      EXPECT_EQ(s.y, c.y);
      EXPECT_EQ(s.kind, c.kind);
      EXPECT_EQ(s.dx, c.dx);
      EXPECT_EQ(s.dy, c.dy);
      EXPECT_EQ(s.speed, c.speed);
      EXPECT_EQ(s.state, 1);
      EXPECT_EQ(me.nextSlot, 6);
    }
  });
}

TEST_F(Weapons, TeleportMovesTheTankAndMarksTheSlotWithoutAdvancing) {
  RunBattleBody([&] {
    // A live straight shot is put in the slot first, to show that the teleport overwrites its kind
    // but leaves state 2 as it was.
    Slot(1) = ShotSlot{100, 100, 1, 0, 2, 0, 1, 0, 5, 0};
    me.weapon = 7;
    for (int n = 0; n < 200; ++n) {
      FireWeapon(1);
      ASSERT_GE(me.x, 21);
      ASSERT_LE(me.x, 278);
      ASSERT_GE(me.y, 1);
      ASSERT_LE(me.y, 178);
    }
    EXPECT_EQ(me.nextSlot, 1);
    EXPECT_EQ(Slot(1).kind, 7);
    EXPECT_EQ(Slot(1).state, 2);  // no longer updated: the loop flies kinds 1..6 and 9 only
  });
}

TEST_F(Weapons, AStraightShotFiredRightFromTheEdgeIsDrawnOnceAndFreed) {
  RunBattleBody([&] {
    // The muzzle is at 279 + 21 = 300, already beyond 294, the last live column. The shot is still
    // drawn there, because the bounds are applied only after the move to 305.
    me.x = 279;
    foe.x = 100;
    FireWeapon(1);
    EXPECT_EQ(Slot(1).x, 300);
    RunShots(1);
    EXPECT_EQ(WorkPixel(303, 103), ShotSprites[1][3][3]);
    EXPECT_EQ(WorkPixel(303, 103), 41);
    EXPECT_EQ(Slot(1).x, 305);
    EXPECT_EQ(Slot(1).state, 0);
  });
}

TEST_F(Weapons, StraightShotsAlternateTheirTwoFrames) {
  RunBattleBody([&] {
    FireWeapon(1);
    RunShots(1);
    // The state doubles as the frame number: a live straight shot goes 1, 2, 1.
    EXPECT_EQ(Slot(1).state, 2);
    EXPECT_EQ(WorkPixel(61 + 3, 100 + 1), 0);  // frame 1 has an empty top row
    RunShots(1);
    EXPECT_EQ(Slot(1).state, 1);
    EXPECT_EQ(WorkPixel(66 + 3, 100 + 1), 44);
  });
}

TEST_F(Weapons, AMineSlidesTwentyOnePixelsThenHidesAndStillHits) {
  GameRun run = RunBattleBody([&] {
    me.weapon = 6;
    FireWeapon(1);
    // The speed starts at 7 and drops by one before each move, so the steps are 6 + 5 + 4 + 3 + 2
    // + 1 = 21, and 61 + 21 = 82.
    const int expected[] = {67, 72, 76, 79, 81, 82, 82, 82};
    for (int x : expected) {
      // Without clearing, pixels from earlier drawings could remain where the hidden mine has to
      // show 0.
      game.WorkPage.fill(0);
      const int x0 = Slot(1).x;
      RunShots(1);
      EXPECT_EQ(Slot(1).x, x);
      EXPECT_EQ(WorkPixel(x0 + 3, 100 + 3), x0 == 82 ? 0 : MineSprites[1][3][3]);
    }
    EXPECT_EQ(Slot(1).state, 1);
    EXPECT_EQ(Slot(1).speed, 0);
    foe.x = 80;  // one tank pixel now covers probe point (85, 100)
    foe.y = 95;
    RunShots(1);
    EXPECT_EQ(foe.health, 85);
    EXPECT_EQ(Slot(1).state, 0);
  });
  EXPECT_EQ(HitTunes(run), 1);
}

TEST_F(Weapons, AHitTakesTheDamageOncePlaysOnceAndLowersTheBarOnce) {
  GameRun run = RunBattleBody([&] {
    foe.x = 100;
    FireWeapon(1);
    // At 5 pixels an update, the eighth draws at 96, moves to 101 and hits. The other four show
    // that the freed slot does no further damage.
    for (int frame = 0; frame < 12; ++frame) RunShots(1);
    EXPECT_EQ(foe.health, 91);
    EXPECT_EQ(Slot(1).state, 0);
    EXPECT_EQ(Slot(1).x, 101);  // the hitting update still moves it before the probes
    for (int i = 1; i <= 5; ++i) {
      for (int j = 2; j <= 5; ++j) EXPECT_EQ(WorkPixel(96 + i, 100 + j), BurstSprite[1][i][j]) << i << "," << j;
    }
  });
  EXPECT_EQ(HitTunes(run), 1);
  EXPECT_EQ(CountEvents(run, "write", "pcx/chgpwr.pcx"), 1);
  EXPECT_EQ(BarRowsLost(run.dir, 2), 4);  // 95 health, 4 a hit: 24 hits of 4 rows
  EXPECT_EQ(BarRowsLost(run.dir, 1), 0);
}

TEST_F(Weapons, ATransparentProbeLineLetsTheShotPass) {
  RunBattleBody([&] {
    foe.x = 100;
    // Picture row 10 lies on screen row 90 + 10 = 100, the line the shot flies along.
    for (int i = 0; i <= 20; ++i) game.TankImages[2][1][i][10] = 0;
    FireWeapon(1);
    // Fifteen updates of 5 pixels carry the shot from 61 to 136, past the tank's last column at
    // 120.
    for (int frame = 0; frame < 15; ++frame) RunShots(1);
    EXPECT_EQ(foe.health, 95);
    EXPECT_EQ(Slot(1).x, 136);
  });
}

TEST_F(Weapons, HomingSteersAtTheTargetsCentre) {
  RunBattleBody([&] {
    me.weapon = 4;
    // The target's centre becomes (80, 130), to the right of and below the shot at (61, 100), so
    // both directions turn to 1. The picture is chosen before the steering, so the turn shows one
    // update later.
    foe.x = 70;
    foe.y = 120;
    FireWeapon(1);
    RunShots(1);
    EXPECT_EQ(Slot(1).dx, 1);
    EXPECT_EQ(Slot(1).dy, 1);
    EXPECT_EQ(At(Slot(1)), Point(62, 101));
    EXPECT_EQ(WorkPixel(61 + 1, 100 + 2), MissileSprites[4][1][2]);  // drawn heading right
    game.WorkPage.fill(0);
    RunShots(1);
    EXPECT_EQ(WorkPixel(62 + 5, 101 + 5), MissileSprites[8][5][5]);  // now down-right
  });
}

TEST_F(Weapons, HomingAtRestOnTheTargetsCentreIsDrawnPointingUpAndStaysLive) {
  RunBattleBody([&] {
    // The shot sits on the centre of the tank, so its probe row is made transparent to keep it
    // from hitting.
    for (int i = 0; i <= 20; ++i) game.TankImages[2][1][i][10] = 0;
    Slot(1) = ShotSlot{250, 100, 0, 0, 1, 0, 4, 0, 1, 0};
    // The shooter moves closer to keep the shot on its leash: (200, 90) to (250, 100) is about 51
    // pixels, but from column 40 it would be about 210 and the shot would be freed.
    me.x = 200;
    RunShots(1);
    EXPECT_EQ(Slot(1).state, 1);
    EXPECT_EQ(At(Slot(1)), Point(250, 100));
    EXPECT_EQ(WorkPixel(250 + 3, 100 + 1), MissileSprites[1][3][1]);
  });
}

TEST_F(Weapons, BoundsAndTheHomingLeash) {
  struct Case {
    int kind, x, y;
    bool live;
  };
  // The shooter's corner is (40, 90).
  const Case cases[] = {
      {1, 20, 100, false}, {1, 21, 100, true},  {1, 294, 100, true},  {1, 295, 100, false},
      {1, 100, 0, false},  {1, 100, 1, true},   {1, 100, 199, true},  {1, 100, 200, false},
      {4, 120, 90, true},  {4, 121, 90, false}, {4, 89, 153, true},   {4, 88, 154, true},  {4, 90, 153, false},
      {3, 200, 190, true},
  };
  // The leash is 80 pixels, with 80 itself allowed: (88, 154) is 48 and 64 away, exactly 80, while
  // (90, 153) is 50 and 63 away, about 80.4, and is freed. The kind 3 shot is farther off and
  // stays live.
  for (const Case& c : cases) {
    Slot(1) = ShotSlot{static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), 0, 0, 1, 0,
                       static_cast<std::int16_t>(c.kind), 0, 0, 0};
    CheckShotBounds(1, 1);
    EXPECT_EQ(Slot(1).state != 0, c.live) << c.kind << " at " << c.x << "," << c.y;
  }
}

TEST_F(Weapons, TheOrbiterCirclesItsTankTenDegreesAnUpdate) {
  RunBattleBody([&] {
    me.x = 100;
    me.weapon = 5;
    FireWeapon(1);
    RunShots(1);
    EXPECT_EQ(At(Slot(1)), Point(130, 100));
    EXPECT_EQ(Slot(1).angle, 11);
    // The angle was 11 after the first update; 35 more steps of 10 bring it to 361.
    for (int n = 2; n <= 36; ++n) {
      RunShots(1);
      const double r = std::hypot(Slot(1).x - 110.0, Slot(1).y - 100.0);
      // Positions are whole pixels, and an error of half a pixel on both axes can shift the radius
      // by about 0.71, hence 0.75.
      EXPECT_NEAR(r, 20.0, 0.75) << n;
    }
    EXPECT_EQ(Slot(1).angle, 1);  // 361 wraps to 1
    EXPECT_EQ(Slot(1).state, 1);
    EXPECT_EQ(me.health, 95);
  });
}

}  // namespace
