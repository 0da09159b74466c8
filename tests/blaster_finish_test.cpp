/*
 * Checks when the finishing move may fire, what it does to the foe, the shots and the screen, and
 * how a whole scripted match ends with it. The first tests work on a prepared battle in which
 * player 1 has the foe nearly beaten, and read the state, the trace and the foe's picture. The
 * last two type keys into the full game and read the result text back from the trace.
 */
#include <gtest/gtest.h>

#include "battle/blaster_finish.h"
#include "battle/weapons.h"
#include "frame/numbers.h"
#include "frame/random.h"
#include "platform/platform.h"
#include "support/battle_run.h"

namespace {

// me and foe are references into the global state, so a test's changes reach the code under test
// directly.
class BlasterFinishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpBattle();
    me.x = 100;
    foe.health = 9;
  }
  PlayerState& me = game.players[1];
  PlayerState& foe = game.players[2];
};

// The foe's health may be at most a tenth of its maximum: 9 of 95 passes, 10 fails, and 5 of 50
// passes exactly. No special may have been spent. The foe must be ahead, and across the line of
// fire its offset must lie from -19 to 29: facing right from y 90, foes at y 71 and 119 pass while
// 70 and 120 fail; facing down from x 100, 81 passes and 80 fails.
TEST_F(BlasterFinishTest, TriggersOnlyUnusedNearlyBeatenAndInTheLane) {
  struct Case {
    int facing, ox, oy, health, maxHealth, specialsLeft;
    bool triggers;
  };
  // Me at (100, 90); three specials a match.
  const Case cases[] = {
      {2, 150, 95, 9, 95, 3, true},   {2, 150, 95, 10, 95, 3, false}, {2, 150, 95, 0, 95, 3, true},
      {2, 150, 95, 5, 50, 3, true},   {2, 150, 95, 6, 50, 3, false},  {2, 150, 95, 9, 95, 2, false},
      {2, 80, 95, 9, 95, 3, false},   {2, 150, 70, 9, 95, 3, false},  {2, 150, 71, 9, 95, 3, true},
      {2, 150, 119, 9, 95, 3, true},  {2, 150, 120, 9, 95, 3, false}, {1, 50, 95, 9, 95, 3, true},
      {1, 150, 95, 9, 95, 3, false},  {3, 105, 40, 9, 95, 3, true},   {3, 130, 40, 9, 95, 3, false},
      {3, 105, 140, 9, 95, 3, false}, {4, 81, 150, 9, 95, 3, true},   {4, 80, 150, 9, 95, 3, false},
  };
  for (const Case& c : cases) {
    me.facing = static_cast<std::int16_t>(c.facing);
    me.specialsLeft = static_cast<std::int16_t>(c.specialsLeft);
    foe.x = static_cast<std::int16_t>(c.ox);
    foe.y = static_cast<std::int16_t>(c.oy);
    foe.health = static_cast<std::int16_t>(c.health);
    foe.maxHealth = static_cast<std::int16_t>(c.maxHealth);
    EXPECT_EQ(BlasterTriggers(1), c.triggers)
        << "facing " << c.facing << " foe at " << c.ox << "," << c.oy << " health " << c.health << "/"
        << c.maxHealth << " specials " << c.specialsLeft;
  }
}

TEST_F(BlasterFinishTest, TheSpecialActionBecomesTheFinishingMove) {
  me.x = 40;
  foe.x = 150;
  double lastFrame = 0;
  GameRun run = RunBattleBody([&] {
    SpecialAction(1);
    EXPECT_EQ(foe.health, 0);
    EXPECT_EQ(game.blasterFinished, 1);
    // The move uses up neither a special nor a shot slot, though it came through the Special
    // action.
    EXPECT_EQ(me.specialsLeft, 3);
    EXPECT_EQ(me.nextSlot, 1);
    EXPECT_EQ(game.shots[1][1].state, 0);
    // The last frame shows the restored field with both tanks, the loser burnt.
    const Surface& screen = platform::VideoMemory();
    EXPECT_EQ(screen[320 * 95 + 45], kTankColour);
    EXPECT_EQ(screen[320 * 100 + 200], 0);
    const int burnt = screen[320 * 95 + 155];
    EXPECT_GE(burnt, 15);
    EXPECT_LE(burnt, 30);
    lastFrame = platform::headless::Now();
  });
  // The first disc, one half disc every 5 pixels from x 81 to 296, the restored field.
  EXPECT_EQ(TraceEvents(run.trace, "frame").size(), 1u + 44u + 1u);
  EXPECT_EQ(TraceEvents(run.trace, "tone").size(), 6u + 27u);
  double lastFrameTime = 0;
  for (const std::string& line : run.trace) {
    if (line.find(" frame ") != std::string::npos) lastFrameTime = TraceTime(line);
  }
  // The last picture is held for about 2 s before the action returns.
  EXPECT_GE(lastFrame - lastFrameTime, 1.99);

  const auto& burntPicture = game.TankImages[2][1];
  for (int i = 0; i <= 20; ++i) {
    for (int j = 0; j <= 20; ++j) {
      const int v = burntPicture[i][j];
      if (i == 0 || j == 0) {
        EXPECT_EQ(v, 0);
      } else {
        EXPECT_GE(v, 15);
        EXPECT_LE(v, 30);
      }
    }
  }
  // The burn does not reach this other facing of the same tank.
  EXPECT_EQ(game.TankImages[2][2][5][5], kTankColour);
}

TEST_F(BlasterFinishTest, TheBurntPictureIsSoftenedInPlaceOverColumnsAndRowsOneToNineteen) {
  me.x = 40;
  foe.x = 150;
  auto& picture = game.TankImages[2][1];
  // Emptied so that the four pixels below take the four known draws, column by column: 17 and 25
  // for the pair, 20 and 16 in column 20.
  picture = {};
  picture[1][1] = picture[2][1] = 7;    // a pair that softens
  picture[20][1] = picture[20][2] = 7;  // a pair in the last column, which only burns
  constexpr double kSeed = 3.005;       // the four burn draws are 17, 25, 20, 16
  RunBattleBody([&] {
    SeedRandom(kSeed);
    for (const int expected : {17, 25, 20, 16}) ASSERT_EQ(FloorInt(Rnd() * 16.0f) + 15, expected);
    // The check above used up the draws, so the seed is set again for the action.
    SeedRandom(kSeed);
    SpecialAction(1);
  });
  // (1, 1), (2, 1) in three passes: 21, 23 (seeing the new 21); 22, 22 (22.5 to even); 22, 22.
  EXPECT_EQ(picture[1][1], 22);
  EXPECT_EQ(picture[2][1], 22);
  EXPECT_EQ(picture[20][1], 20);
  EXPECT_EQ(picture[20][2], 16);
}

// Firing up from y 15 leaves no room for the beam, so the two frames are the first disc and the
// restored field; the foe still loses.
TEST_F(BlasterFinishTest, ABeamStartingOutsideTheOpenBoxPaintsOnlyTheFirstDisc) {
  me.y = 15;
  me.facing = 3;
  foe.x = 105;
  foe.y = 1;
  GameRun run = RunBattleBody([&] { SpecialAction(1); });
  EXPECT_EQ(TraceEvents(run.trace, "frame").size(), 2u);
  EXPECT_EQ(foe.health, 0);
}

TEST_F(BlasterFinishTest, ADiscShadesByDistanceWithinItsBox) {
  // Pixels left unpainted keep 9. Colour 52 reaches to distance 16, then 53, 54 and 55 follow at
  // 17, 18 and 19, and 20 is outside. (112, 112) is 16.97 away and gets 53. (84, 100) is 16 away,
  // but the box starts at 85.
  game.WorkPage.fill(9);
  GameRun run = RunBattleBody([&] { DrawBlastDisc(85, 120, 85, 140, 100, 100); });
  const struct {
    int x, y, colour;
  } pixels[] = {{100, 100, 52}, {116, 100, 52}, {117, 100, 53}, {118, 100, 54}, {119, 100, 55},
                {120, 100, 9},  {112, 112, 53}, {100, 119, 55}, {100, 120, 9},  {84, 100, 9},
                {85, 100, 52},  {100, 84, 9},  {100, 85, 52}};
  for (const auto& p : pixels) EXPECT_EQ(WorkPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  EXPECT_EQ(TraceEvents(run.trace, "frame").size(), 1u);
}

// Two humans; player 1 has 15 health, so two Heavy hits leave it at 1, within a tenth.
constexpr const char* kTwoHeavyHitsThenSpecial =
    "9 enter\n11 space\n12 6\n13 enter\n14 q\n15 5\n"  // tanks and specials
    "17 +\n17.3 +\n17.6 5\n18.5 5\n"                   // player 2 fires two Heavy shots along the row
    "27 0\n";                                           // and presses Special

TEST(BlasterFinishGame, TheFinishingMoveEndsTheMatchAndItsScreenFollowsTheWinner) {
  const std::string dir = MakeGameDir();
  WriteSetup(dir, 2, 0, 15, 95);
  GameRun run = RunGameIn(dir, kTwoHeavyHitsThenSpecial, 40);
  EXPECT_EQ(CountEvents(run, "write", "pcx/chgpwr.pcx"), 2);
  const std::string text = GlyphTextRead(run, 27);
  EXPECT_EQ(text.rfind("Player 2 wins!PERFECT!BLASTER FINISH!", 0), 0u) << text.substr(0, 60);
}

TEST(BlasterFinishGame, NeverWithoutSpecialsInTheMatch) {
  const std::string dir = MakeGameDir();
  WriteSetup(dir, 0, 0, 15, 95);
  GameRun run = RunGameIn(dir, std::string(kTwoHeavyHitsThenSpecial) + "29 esc\n", 42);
  const std::string text = GlyphTextRead(run, 27);
  EXPECT_EQ(text.rfind("Player 2 wins!", 0), 0u) << text.substr(0, 60);
  EXPECT_EQ(text.find("BLASTER"), std::string::npos);
  int tonesAfterSpecial = 0;
  for (const std::string& line : run.trace) {
    const double time = TraceTime(line);
    if (time >= 27 && time < 29) tonesAfterSpecial += static_cast<int>(TraceEvents({line}, "tone").size());
  }
  EXPECT_EQ(tonesAfterSpecial, 0) << "Special without a special left is silent";
}

}  // namespace
