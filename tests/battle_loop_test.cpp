/*
 * Exercises the battle's HUD, key handling and frame loop on the headless platform. A run's body
 * first calls SmallField, then changes what the case needs, and calls the key handler, single
 * frames or the whole loop. Results come from the game state, the work page and video memory, and
 * from the trace of tones, frames and file reads. The state in game outlives the run, so many
 * checks follow it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "battle/battle_loop.h"
#include "frame/game_state.h"
#include "media/screen_files.h"
#include "media/surfaces.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/game_fixture.h"

namespace {

class BattleLoop : public ::testing::Test {
 protected:
  // The game state is global, so it is cleared here, or one test's bindings, shots and health
  // would reach the next.
  void SetUp() override { game = GameState{}; }
};

int Pixel(int x, int y) { return game.WorkPage[320 * y + x]; }

// The position in each string is the action number: 1 moves left, 3 up, 4 down, 5 shoots and 8 is
// Special. Player numbers start at 1, so the empty first string just holds the place.
void DefaultBindings() {
  const char* keys[3] = {"", "adwsqrez", "46825-+0"};
  for (int p = 1; p <= 2; ++p) {
    for (int a = 1; a <= 8; ++a) game.KeyBindings[p][a] = keys[p][a - 1];
  }
}

// Two tanks far apart, each a single pixel, on an empty battlefield.
void SmallField() {
  // Clears everything first, so a test must set its own bindings, levels and positions after
  // SmallField, not before.
  game = GameState{};
  DefaultBindings();
  for (int p = 1; p <= 2; ++p) {
    PlayerState& tank = game.players[p];
    tank.x = static_cast<std::int16_t>(p == 1 ? 100 : 200);
    tank.y = static_cast<std::int16_t>(p == 1 ? 50 : 150);
    tank.facing = static_cast<std::int16_t>(p);
    tank.moveStep = 10;
    tank.health = tank.maxHealth = 95;
    tank.weapon = 1;
    tank.nextSlot = 1;
    // All four facings get the pixel, so a turning tank still shows it, at (x + 5, y + 5).
    for (int f = 1; f <= 4; ++f) game.TankImages[p][f][5][5] = 77;
  }
  Surface field{};
  field.fill(3);
  SaveScreen("tmpfight", field, 0);
  game.workFileName = "tmpfight";
}

platform::headless::Options Keys(const std::string& script) {
  platform::headless::Options options;
  options.dir = MakeGameDir();
  options.script = script;
  return options;
}

TEST_F(BattleLoop, HudShowsSpecialsAsPlusesAndTheWeaponAsAGauge) {
  game.players[1].specialsLeft = 24;
  game.players[1].weapon = 7;
  game.players[2].specialsLeft = 0;
  game.players[2].weapon = 1;
  DrawHud(1);
  DrawHud(2);
  // Marker k is centred on row 200 - 4k, from 196 for the first to 104 for the 24th. Its arms
  // reach one row up and down, so row 102 stays empty, and row 100 would be the centre of a 25th.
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
  // A gauge grows upward from row 90 by 5 rows per weapon number: weapon 7 fills 35 rows, 56 to
  // 90, and weapon 1 fills 86 to 90.
  for (int row = 0; row < 200; ++row) {
    EXPECT_EQ(Pixel(11, row), row >= 56 && row <= 90 ? 40 : 0) << "player 1 gauge row " << row;
    EXPECT_EQ(Pixel(310, row), row >= 86 && row <= 90 ? 55 : 0) << "player 2 gauge row " << row;
    EXPECT_EQ(Pixel(302, row), 0) << "no specials, no markers";
  }
}


struct PauseCase {
  const char* what;
  char player1Binding, player2Binding;  // the action bound to "p", as a key row position; 0: none
  int player, dx, dy;                   // who handles the key, and how that tank moves
  bool pauses;
};

class PauseKey : public BattleLoop, public ::testing::WithParamInterface<PauseCase> {};

// The z waiting at time 0 must not end the pause, so a pausing case returns at 1.0, when x
// arrives, and x is no longer there to poll. Without a pause the clock stays at 0. The key p is
// put straight into currentKey, so the script serves the pause alone.
TEST_P(PauseKey, PausesOnlyInPlayerTwosTurnAndABindingWins) {
  const PauseCase& c = GetParam();
  double after = -1;
  std::string leftOver = "-";
  GameRun run = RunHeadless(Keys("0 z\n1 x\n"), [&] {
    SmallField();
    if (c.player1Binding) game.KeyBindings[1][c.player1Binding - '0'] = 'p';
    if (c.player2Binding) game.KeyBindings[2][c.player2Binding - '0'] = 'p';
    game.currentKey = "p";
    HandlePlayerKey(c.player);
    after = platform::headless::Now();
    leftOver = platform::PollKey();
  });
  ASSERT_EQ(run.status, 0) << c.what;
  const PlayerState& tank = game.players[c.player];
  EXPECT_EQ(tank.x, (c.player == 1 ? 100 : 200) + c.dx) << c.what;
  EXPECT_EQ(tank.y, (c.player == 1 ? 50 : 150) + c.dy) << c.what;
  std::vector<std::string> reads = TraceEvents(run.trace, "read");
  bool drewPaused = std::find(reads.begin(), reads.end(), "textpics/080.arr") != reads.end();
  EXPECT_EQ(drewPaused, c.pauses) << c.what;
  if (c.pauses) {
    EXPECT_DOUBLE_EQ(after, 1.0) << "the pending key is dropped; the next one ends the pause";
    EXPECT_EQ(leftOver, "") << "the key that ends the pause is taken";
    std::uint8_t r, g, b;
    platform::ReadDac(250, r, g, b);
    EXPECT_EQ(r, 63) << "the text ramp is applied after the pause";
    EXPECT_EQ(g, 31);
  } else {
    EXPECT_DOUBLE_EQ(after, 0.0) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PauseKey,
    ::testing::Values(PauseCase{"player 2 pauses", 0, 0, 2, 0, 0, true},
                      PauseCase{"player 1 does not", 0, 0, 1, 0, 0, false},
                      PauseCase{"player 1's binding acts", '1', 0, 1, -10, 0, false},
                      PauseCase{"player 1's binding leaves player 2's pause", '1', 0, 2, 0, 0, true},
                      PauseCase{"player 2's binding wins over the pause", 0, '3', 2, 0, -10, false}));

TEST_F(BattleLoop, EscapeQuitsWithAMessageAndNoHealth) {
  Surface screen{};
  GameRun run = RunHeadless(Keys(""), [&] {
    SmallField();
    ClearScreen();
    SetTextColour(15);
    game.currentKey = "\x1b";
    HandlePlayerKey(1);
    HandlePlayerKey(2);
    screen = VideoMemory();
  });
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(game.players[1].health, 0);
  EXPECT_EQ(game.players[2].health, 0);
  int firstLine = 0;
  int secondLine = 0;
  // The text area is 64 pixels wide with 8 rows to a line; equal counts of lit pixels in the two
  // lines stand for equal text.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 64; ++x) (y < 8 ? firstLine : secondLine) += screen[320 * y + x] == 15;
  }
  EXPECT_GT(firstLine, 0) << "you quit";
  EXPECT_EQ(secondLine, firstLine) << "printed again on the next line";
}

TEST_F(BattleLoop, FramesDrawTanksAndHudAndEndWhenAHealthIsGone) {
  // "x" is bound for both players: it moves both in the same frame.
  GameRun run = RunHeadless(Keys("0.1 x\n0.5 esc\n"), [&] {
    SmallField();
    game.KeyBindings[1][3] = 'x';
    game.KeyBindings[2][4] = 'x';
    RunBattleLoop();
  });
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(game.players[1].y, 40);
  EXPECT_EQ(game.players[2].y, 160);
  EXPECT_EQ(game.players[1].health, 0);
  EXPECT_EQ(game.players[2].health, 0);
  // From 0 to the quit at 0.5 s there is room for about 0.5 * 35 = 17.5 frames, hence the bounds
  // of 14 and 20.
  std::vector<std::string> frames = TraceEvents(run.trace, "frame");
  EXPECT_GE(frames.size(), 14u) << "a frame every 1/35 s until the quit";
  EXPECT_LE(frames.size(), 20u);

  const Surface& shown = platform::VideoMemory();
  EXPECT_EQ(shown[320 * (40 + 5) + 100 + 5], 77) << "player 1 where it moved";
  EXPECT_EQ(shown[320 * (160 + 5) + 200 + 5], 77);
  EXPECT_EQ(shown[320 * (50 + 5) + 100 + 5], 3) << "not where it was";
  EXPECT_EQ(shown[320 * 88 + 11], 40) << "player 1's gauge";
  EXPECT_EQ(shown[320 * 88 + 310], 55) << "player 2's gauge";
  EXPECT_EQ(shown[320 * 120 + 160], 3) << "the battlefield";
  EXPECT_EQ(game.WorkPage[320 * 88 + 11], 3) << "the background is restored after each frame";
}

TEST_F(BattleLoop, OverlappingTanksBumpOncePerKeyStep) {
  GameRun run = RunHeadless(Keys(""), [&] {
    SmallField();
    for (int p = 1; p <= 2; ++p) {
      for (int f = 1; f <= 4; ++f) {
        for (int i = 1; i <= 20; ++i) {
          for (int j = 1; j <= 20; ++j) game.TankImages[p][f][i][j] = 77;
        }
      }
    }
    game.players[2].x = game.players[2].prevX = 105;  // overlapping player 1 by 15 columns
    game.players[2].y = game.players[2].prevY = 50;
    for (int frame = 0; frame < 15; ++frame) RunBattleFrame();
  });
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(game.players[1].x, 100) << "they stay overlapped";
  EXPECT_EQ(game.players[2].x, 105);
  // No key: each frame has one step per player, and each step plays the six-note bump once.
  // Two bumps a frame outrun the speaker, so after the first frames the queue drops them whole.
  std::map<std::string, int> tonesAt;
  // The map is keyed by the time as text. The 15 frames fall within the first second, so text
  // order is also time order and begin() is the earliest.
  for (const std::string& line : run.trace) {
    if (line.find(" tone ") != std::string::npos) ++tonesAt[line.substr(0, line.find(' '))];
  }
  // Two frames with two bumps each ask for four bumps of six tones at time 0; 12 tones mean that
  // two of the bumps were dropped.
  ASSERT_FALSE(tonesAt.empty());
  // The first two frames are both computed at time 0: two bumps fill the tenth of a second of sound that may wait.
  EXPECT_EQ(tonesAt.begin()->second, 2 * 6) << "the first two frames, both computed at time 0";
  for (const auto& [time, tones] : tonesAt) EXPECT_EQ(tones % 6, 0) << time << ": only whole bumps";
  EXPECT_LE(TraceEvents(run.trace, "tone").size(), 15u * 2 * 6);
}

TEST_F(BattleLoop, WithTheComputerEscapeEndsOnlyThePlayer) {
  GameRun run = RunHeadless(Keys("0.3 esc\n"), [&] {
    SmallField();
    // With a computer level set, player 2 is the human whose health Escape takes, and the loop
    // ends on that one loss.
    game.cpuLevel = 1;
    RunBattleLoop();
  });
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(game.players[2].health, 0);
  EXPECT_EQ(game.players[1].health, 95);
}

TEST_F(BattleLoop, ShootFiresAndSpecialNeedsASpecialLeft) {
  std::vector<std::size_t> tones;
  GameRun run = RunHeadless(Keys(""), [&] {
    SmallField();
    // The match allows a special, so the zero left for player 2 is what stops the action.
    game.specialsPerMatch = 1;
    game.players[2].specialsLeft = 0;
    game.currentKey = "0";  // player 2's Special, none left
    HandlePlayerKey(2);
    // The trace accumulates, so a count of 0 here and more than 0 below puts the sound on Shoot.
    tones.push_back(TraceEvents(platform::headless::Trace(), "tone").size());
    game.currentKey = "q";  // player 1's Shoot
    HandlePlayerKey(1);
    tones.push_back(TraceEvents(platform::headless::Trace(), "tone").size());
  });
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(tones[0], 0u) << "no special, no sound";
  EXPECT_GT(tones[1], 0u) << "the fire sound";
  EXPECT_EQ(game.shots[2][1].state, 0);
  EXPECT_EQ(game.shots[1][1].state, 1) << "player 1's first slot flies";
  EXPECT_EQ(game.players[1].nextSlot, 2);
}

}  // namespace
