/*
 * Sets up battle positions, lets the computer take an action, and checks the key it returns
 * together with the weapon, facing and position it wrote into player 1. The computer plays player
 * 1 against player 2. Act lines up the pace counter so that one call decides; the pace test
 * instead calls CpuOpponentKey itself. The last tests play full matches from a key script and
 * judge the trace and the result text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "battle/cpu_opponent.h"
#include "frame/random.h"
#include "support/battle_setup.h"

namespace {

const std::string kShoot = "f";    // player 1's Shoot binding in the battle setup
const std::string kSpecial = "g";  // and its Special binding

class CpuOpponent : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpBattle();
    game.cpuLevel = 1;
  }
  PlayerState& me = game.players[1];
  PlayerState& foe = game.players[2];

  // One call that acts: the pace counter is one short of any level's period.
  std::string Act(int level) {
    game.cpuLevel = static_cast<std::int16_t>(level);
    game.cpuTick = 8;
    return CpuOpponentKey();
  }
  void Place(int x, int y, int ox, int oy) {
    me.x = static_cast<std::int16_t>(x);
    me.y = static_cast<std::int16_t>(y);
    foe.x = static_cast<std::int16_t>(ox);
    foe.y = static_cast<std::int16_t>(oy);
  }
  void NextSlotBusy() { game.shots[1][me.nextSlot].state = 1; }
};

TEST_F(CpuOpponent, EachLevelActsAtItsPaceAndTheCountCarriesOver) {
  // Indexed by level, with entry 0 as filler. Level 1 acts on calls 9 and 18, level 2 on 6, 12 and
  // 18; 18 calls end on a full period at all six levels.
  const int periods[] = {0, 9, 6, 3, 2, 1, 1};
  for (int level = 1; level <= 6; ++level) {
    SetUpBattle();
    game.cpuLevel = static_cast<std::int16_t>(level);
    for (int call = 1; call <= 18; ++call) {
      CpuOpponentKey();
      EXPECT_EQ(game.cpuTick == 0, call % periods[level] == 0) << "level " << level << " call " << call;
    }
  }
  // A count left by an earlier match goes on from where it stopped.
  SetUpBattle();
  game.cpuLevel = 1;
  game.cpuTick = 5;
  for (int call = 1; call <= 3; ++call) EXPECT_EQ(CpuOpponentKey(), "");
  EXPECT_EQ(game.cpuTick, 8);
  CpuOpponentKey();
  EXPECT_EQ(game.cpuTick, 0);
}

TEST_F(CpuOpponent, ItNeverChoosesOrbiterMineOrTeleportAndNeverSpecialOrHomingWithAFreeSlot) {
  std::mt19937 random(1234);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int level = 1; level <= 6; ++level) {
    for (int n = 0; n < 3000; ++n) {
      Place(pick(21, 279), pick(1, 179), pick(21, 279), pick(1, 179));
      // One case in four puts the foe within 25 pixels each way, since spread over the field the
      // two would seldom be close.
      if (pick(0, 3) == 0) Place(me.x, me.y, me.x + pick(-25, 25), me.y + pick(-25, 25));
      foe.health = static_cast<std::int16_t>(pick(0, 95));
      me.weapon = 1;
      me.nextSlot = static_cast<std::int16_t>(pick(1, 22));
      game.shots[1][me.nextSlot].state = static_cast<std::int16_t>(pick(0, 1));
      bool shotNear = false;
      for (int s = 1; s <= 22; ++s) {
        ShotSlot& shot = game.shots[2][s];
        shot.x = static_cast<std::int16_t>(pick(0, 319));
        shot.y = static_cast<std::int16_t>(pick(0, 199));
        // Measured before Act, which may move the tank. The distance runs from the tank's centre,
        // and the slot's state is ignored: a freed slot counts too.
        shotNear = shotNear || SquaredDistance(shot.x, shot.y, me.x + 10, me.y + 10) < 15 * 15;
      }
      const bool slotFree = game.shots[1][me.nextSlot].state == 0;
      const std::string key = Act(level);
      SCOPED_TRACE("level " + std::to_string(level) + " case " + std::to_string(n));
      ASSERT_TRUE(key.empty() || key == kShoot || key == kSpecial);
      if (level >= 5 && shotNear) {
        ASSERT_EQ(me.weapon, 7);
        ASSERT_EQ(key, kShoot);
        continue;
      }
      ASSERT_GE(me.weapon, 1);
      ASSERT_LE(me.weapon, 4);
      if (level >= 3 && slotFree) {
        ASSERT_EQ(key, kShoot);
        ASSERT_NE(me.weapon, 4);
      }
    }
  }
}

TEST_F(CpuOpponent, LevelsFiveAndSixDodgeAnyNearShotOfTheFoeByTeleport) {
  struct Case {
    int level, dx, dy;
    bool dodges;
  };
  // The shot is placed from the tank's centre (110, 110) and must be nearer than 15: (8, 8) gives
  // 128 and (-14, 0) gives 196, both below 225, while (9, 12) gives exactly 225 and is left alone.
  // Levels 3 and 4 do not dodge, even with the shot at or beside the centre.
  const Case cases[] = {{5, 8, 8, true}, {6, -14, 0, true}, {5, 9, 12, false}, {4, 0, 0, false}, {3, 1, 1, false}};
  for (const Case& c : cases) {
    SetUpBattle();
    Place(100, 100, 250, 20);
    ShotSlot& freed = game.shots[2][7];
    freed.x = static_cast<std::int16_t>(110 + c.dx);
    freed.y = static_cast<std::int16_t>(110 + c.dy);
    freed.state = 0;
    const std::string key = Act(c.level);
    EXPECT_EQ(me.weapon == 7, c.dodges) << c.level << " " << c.dx << "," << c.dy;
    if (c.dodges) {
      EXPECT_EQ(key, kShoot);
      EXPECT_EQ(me.x, 100);  // no wandering on a dodge
    }
  }
}

TEST_F(CpuOpponent, TheLargestDrawStillPicksAWanderDirectionOfOneToFour) {
  // This seed makes the second draw after it the largest value Rnd gives, 1 - 2^-24.
  constexpr double kSeed = 23983.325;
  SeedRandom(kSeed);
  Rnd();
  ASSERT_EQ(Rnd(), 16777215.0f / 16777216.0f);
  SeedRandom(kSeed);
  Place(30, 30, 200, 150);
  // A spent move count makes the next action draw a new direction. With four directions the draw
  // scales to just under 4, so the result must be 4 and not 5.
  game.cpuMoveCount = 0;
  EXPECT_EQ(Act(1), "");
  EXPECT_EQ(game.cpuMoveDir, 4);
  EXPECT_EQ(me.y, 35);
  EXPECT_EQ(me.facing, 4);
}

TEST_F(CpuOpponent, CloseToTheFoeTheWanderDirectionFlipsEachAction) {
  struct Case {
    int direction;
    int positions[4][2];
  };
  // The flip comes before the move: starting left, the first step goes right to 105 and the next
  // back to 100. Starting up, the downward steps leave y unchanged, so y goes 100, 95, 95, 90.
  const Case cases[] = {{1, {{105, 100}, {100, 100}, {105, 100}, {100, 100}}},
                        {3, {{100, 100}, {100, 95}, {100, 95}, {100, 90}}}};
  for (const Case& c : cases) {
    SetUpBattle();
    Place(100, 100, 110, 110);
    game.cpuMoveDir = static_cast<std::int16_t>(c.direction);
    game.cpuMoveCount = 5;
    for (const auto& p : c.positions) {
      Act(1);
      EXPECT_EQ(me.x, p[0]) << "direction " << c.direction;
      EXPECT_EQ(me.y, p[1]) << "direction " << c.direction;
    }
    EXPECT_EQ(game.cpuMoveCount, 1);
  }
}

TEST_F(CpuOpponent, AlignedShotsFaceTheFoeAndTheRowWins) {
  struct Case {
    int x, y, ox, oy, facing;
  };
  // Offsets of 5 count as aligned. In the last case the foe is aligned both ways, and facing 1
  // shows that the row is taken before the column.
  const Case cases[] = {
      {100, 50, 95, 120, 4}, {100, 150, 95, 120, 3}, {30, 100, 100, 95, 2},
      {200, 100, 100, 95, 1}, {100, 100, 95, 90, 1},
  };
  for (const Case& c : cases) {
    SetUpBattle();
    me.moveStep = 0;
    Place(c.x, c.y, c.ox, c.oy);
    EXPECT_EQ(Act(1), kShoot) << c.x << "," << c.y;
    EXPECT_EQ(me.facing, c.facing) << c.x << "," << c.y;
    EXPECT_TRUE(me.weapon == 1 || me.weapon == 3);
  }
  for (const auto& [x, y, ox, oy] : {std::array{100, 100, 100, 100}, std::array{30, 30, 200, 150}}) {
    SetUpBattle();
    me.moveStep = 0;
    Place(x, y, ox, oy);
    EXPECT_EQ(Act(1), "") << x << "," << y;
  }
}

TEST_F(CpuOpponent, FromLevelTwoASpreadGoesAlongTheLongerAxisAndSideways) {
  struct Case {
    int level, x, y, ox, oy;
    bool busy;
    std::string key;
    int facing;
  };
  // In the first case both distances are 100 and the tie goes sideways. The next two have 50
  // across against 120 down and 140 up.
  const Case cases[] = {
      {2, 50, 50, 150, 150, false, kShoot, 2}, {2, 150, 30, 100, 150, false, kShoot, 4},
      {2, 150, 170, 100, 30, false, kShoot, 3}, {2, 50, 50, 150, 150, true, "", 0},
  };
  for (const Case& c : cases) {
    SetUpBattle();
    me.moveStep = 0;
    Place(c.x, c.y, c.ox, c.oy);
    if (c.busy) NextSlotBusy();
    EXPECT_EQ(Act(c.level), c.key) << c.x << "," << c.y;
    if (c.facing != 0) {
      EXPECT_EQ(me.facing, c.facing);
      EXPECT_EQ(me.weapon, 2);
    }
  }
}

// A later choice replaces an earlier one: aligned shot, finish, homing. Homing starts at level 4
// and depends on distance: about 70 pixels, from (100, 50) to (95, 120), brings it, while about
// 100, from (100, 20), does not, so there the finish stands. At level 3 the shorter distance
// brings no homing.
TEST_F(CpuOpponent, WithItsSlotBusyItTriesTheFinishThenHoming) {
  struct Case {
    int level, health, maxHealth, x, y, ox, oy;
    std::string key;
    bool homing;
  };
  // Column-aligned with the foe below: the aligned shot comes first, a later choice replaces it.
  const Case cases[] = {
      {3, 9, 95, 100, 50, 95, 120, kSpecial, false},  {3, 10, 95, 100, 50, 95, 120, kShoot, false},
      {6, 0, 5, 100, 20, 95, 120, kSpecial, false},   {6, 1, 5, 100, 20, 95, 120, kShoot, false},
      {6, 0, 5, 100, 50, 95, 120, kShoot, true},      {4, 50, 95, 100, 100, 150, 150, kShoot, true},
      {4, 50, 95, 100, 100, 200, 150, "", false},     {3, 50, 95, 100, 100, 150, 150, "", false},
  };
  for (const Case& c : cases) {
    SetUpBattle();
    me.moveStep = 0;
    Place(c.x, c.y, c.ox, c.oy);
    foe.health = static_cast<std::int16_t>(c.health);
    foe.maxHealth = static_cast<std::int16_t>(c.maxHealth);
    NextSlotBusy();
    SCOPED_TRACE("level " + std::to_string(c.level) + " health " + std::to_string(c.health) + " at " +
                 std::to_string(c.y));
    EXPECT_EQ(Act(c.level), c.key);
    EXPECT_EQ(me.weapon == 4, c.homing);
    if (c.key == kSpecial) {
      EXPECT_EQ(me.facing, 4);
    }
  }
}

// The human picks tank and special, then fires along the starting row every half second.
std::string HumanFiring() {
  std::string script = "9 enter\n11 enter\n12 5\n";
  // Dividing by 2.0 keeps the half seconds. The last press is at 64.5, past the 60 s the matches
  // run, so the firing does not stop early.
  for (int n = 0; n < 100; ++n) script += std::to_string(15 + n / 2.0) + " 5\n";
  return script;
}

// How far behind the game its sound runs at worst: each tone line queues behind what waits.
double WorstSoundLag(const GameRun& run) {
  double queueEnd = 0, worst = 0;
  for (const std::string& line : run.trace) {
    const double time = TraceTime(line);
    if (TraceEvents({line}, "tone").empty()) continue;
    int hertz = 0, on = 0, off = 0;
    std::sscanf(TraceEvents({line}, "tone")[0].c_str(), "%d %d %d", &hertz, &on, &off);
    // A tone starts when the queue runs out, or at once if it already has. Two tones of 40 units
    // at time 1 end at 1.1 and 1.2, so the second gives a lag of 0.2 s.
    queueEnd = std::max(queueEnd, time) + (on + off) / 400.0;
    worst = std::max(worst, queueEnd - time);
  }
  return worst;
}

// The hardest computer fires as fast as it may and both tanks bump: the sound keeps up.
TEST(CpuOpponentSound, TheSoundStaysWithinAMomentOfTheGame) {
  const std::string dir = MakeGameDir();
  WriteSetup(dir, 2, 3, 10, 10);
  GameRun run = RunGameIn(dir, HumanFiring(), 60);
  EXPECT_LT(WorstSoundLag(run), 1.0);
}

class CpuOpponentMatch : public ::testing::TestWithParam<int> {};

TEST_P(CpuOpponentMatch, AWholeMatchRunsToAResult) {
  const std::string dir = MakeGameDir();
  WriteSetup(dir, 2, GetParam(), 10, 10);
  GameRun run = RunGameIn(dir, HumanFiring(), 60);
  EXPECT_EQ(run.status, 3);
  const std::string text = GlyphTextRead(run, 15);
  EXPECT_TRUE(text.rfind("Player 1 wins!", 0) == 0 || text.rfind("Player 2 wins!", 0) == 0) << text.substr(0, 40);
  EXPECT_GE(CountEvents(run, "write", "pcx/chgpwr.pcx"), 3) << "a tank of 10 health takes at least three hits";
}

// Range leaves out its end, so this runs levels 1 to 6.
INSTANTIATE_TEST_SUITE_P(EachLevel, CpuOpponentMatch, ::testing::Range(1, 7));

}  // namespace
