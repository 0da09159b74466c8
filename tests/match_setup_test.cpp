/*
 * Plays whole matches from timed key scripts and checks them through two things: the run's trace
 * of timed events and the global game state left when the run ends. Most tests go through the menu
 * with a setup.dat written for them; the last one fills the state by hand and calls RunBattle
 * directly. Script times and trace times share one clock, so a key sent at 17 has its effects
 * looked up in a window that starts at 17. Moving a script line therefore means moving the windows
 * that depend on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/match_setup.h"
#include "frame/game_state.h"
#include "support/game_fixture.h"

namespace {

// Default keys, two humans, 2 specials, health 95, step 10.
std::string TwoHumanGame() {
  // The order of the file matters: eight keys for player 1, eight for player 2, then three pairs
  // of numbers. The 0 in "2,0" is the computer level, which makes both players human.
  std::string dir = MakeGameDir();
  std::string setup;
  for (const char* key : {"a", "d", "w", "s", "q", "r", "e", "z", "4", "6", "8", "2", "5", "-", "+", "0"}) {
    setup += std::string("\"") + key + "\"\r\n";
  }
  setup += "2,0\r\n95,95\r\n10,10\r\n";
  WriteGameFile(dir, "setup.dat", setup);
  return dir;
}

// The menu runs its frames from about 8.9 s on; each line is "TIME KEY".
constexpr const char* kFirstMatch =
    "9 enter\n"
    "11 space\n12 6\n13 enter\n"  // tanks 1 and 2
    "14 q\n15 5\n";               // the middle special for both

// The window is half open, so a line stamped exactly at the end belongs to the next window and
// neighbouring windows never count it twice. Lines go to TraceEvents one by one because its result
// no longer carries the time.
std::vector<std::string> EventsBetween(const GameRun& run, const std::string& event, double from, double to) {
  std::vector<std::string> found;
  for (const std::string& line : run.trace) {
    double time = TraceTime(line);
    if (time < from || time >= to) continue;
    std::vector<std::string> one = TraceEvents({line}, event);
    found.insert(found.end(), one.begin(), one.end());
  }
  return found;
}

bool Has(const std::vector<std::string>& events, const std::string& event) {
  return std::find(events.begin(), events.end(), event) != events.end();
}

// The player starts make the numbers below follow: player 1 at 21,79 and player 2 at 279,79, both
// with step 10. Player 2's one move right gives 289, which wraps to 21, right onto player 1.
// Player 1 then goes from y 79 to 59 in two steps, left from 21 to 11, which wraps to 279, and
// right again to 289, which wraps back to 21.
TEST(Match, TanksDriveWrapBumpAndEscapeEndsItForBoth) {
  std::string script = std::string(kFirstMatch) +
                       "17 6\n"                  // player 2 wraps onto player 1 and is pushed back
                       "17.5 w\n18 w\n18.5 a\n"  // player 1 goes up 20, then wraps left
                       "19 d\n"                  // and right again
                       "19.5 esc\n";
  GameRun run = RunGameIn(TwoHumanGame(), script, 27);
  // The menu is still running at the time limit, and such a run ends with 3. A run whose body
  // returns by itself gives 0, as in the last test.
  ASSERT_EQ(run.status, 3);

  std::vector<std::string> pictures;
  // The window opens with the menu's Enter and closes before the first move, so it holds the reads
  // of the selection and of the match's start.
  for (const std::string& path : EventsBetween(run, "read", 9, 17)) {
    if (path.find(".PIC") != std::string::npos) pictures.push_back(path);
  }
  // First come six tanks with one picture each, then pictures 1 to 4 of tanks 1 and 2 in turn.
  // Comparing the whole list pins the order and also catches a picture read twice.
  std::vector<std::string> expected = {"tanks/tank13.PIC", "tanks/tank23.PIC", "tanks/tank33.PIC", "tanks/tank43.PIC",
                                       "tanks/tank53.PIC", "tanks/tank63.PIC", "tanks/tank11.PIC", "tanks/tank21.PIC",
                                       "tanks/tank12.PIC", "tanks/tank22.PIC", "tanks/tank13.PIC", "tanks/tank23.PIC",
                                       "tanks/tank14.PIC", "tanks/tank24.PIC"};
  EXPECT_EQ(pictures, expected);

  // The map is drawn at random, so the expected names are built from the result. The range is
  // asserted first, since 0 means that none was drawn.
  ASSERT_GE(game.mapChoice, 1);
  ASSERT_LE(game.mapChoice, 4);
  std::string map = "map0" + std::to_string(game.mapChoice);
  // Comparing the full list also proves that the copy is made once.
  EXPECT_EQ(TraceEvents(run.trace, "copy"), (std::vector<std::string>{"pcx/" + map + ".pcx pcx/tmpfight.pcx"}));
  EXPECT_TRUE(Has(EventsBetween(run, "read", 15, 17), "data/" + map + ".pal"));

  EXPECT_FALSE(EventsBetween(run, "tone", 17, 17.5).empty()) << "the bump tune";
  EXPECT_TRUE(EventsBetween(run, "tone", 17.5, 19.5).empty()) << "free moves make no sound";
  const PlayerState& one = game.players[1];
  const PlayerState& two = game.players[2];
  EXPECT_EQ(one.x, 21) << "279 + 10 wraps to 21";
  EXPECT_EQ(one.y, 59);
  EXPECT_EQ(one.facing, 2);
  EXPECT_EQ(two.x, 279) << "pushed back from the wrap onto player 1";
  EXPECT_EQ(two.y, 79);
  EXPECT_EQ(two.facing, 2) << "the turn stays";
  // Both tanks were unhurt, so the zeros come from Escape, which ends the match for both sides at
  // once.
  EXPECT_EQ(one.health, 0);
  EXPECT_EQ(two.health, 0);

  // Both at 0: player 2 wins, no PERFECT (no letter F), no player 1 (no digit 1).
  std::vector<std::string> result = EventsBetween(run, "read", 19.5, 26);
  // The file names are character codes: 80 is P, 50 is the digit 2, 49 the digit 1 and 70 is F. P
  // occurs in PERFECT too, so only the missing F shows that the word was not drawn.
  EXPECT_TRUE(Has(result, "textpics/080.arr"));
  EXPECT_TRUE(Has(result, "textpics/050.arr"));
  EXPECT_FALSE(Has(result, "textpics/049.arr"));
  EXPECT_FALSE(Has(result, "textpics/070.arr"));
  EXPECT_TRUE(Has(result, "pcx/menuscn.pcx")) << "back to the menu";
  EXPECT_FALSE(EventsBetween(run, "frame", 26, 27).empty()) << "the menu runs on";
}

TEST(Match, ARandomMapStaysForTheNextMatch) {
  // The second match begins at 25, once the first one's result is over and the menu takes keys
  // again. It repeats the same choices within the same run, so the state carries over.
  std::string script = std::string(kFirstMatch) + "17 esc\n" + "25 enter\n27 space\n28 6\n29 enter\n30 q\n31 5\n33 esc\n";
  GameRun run = RunGameIn(TwoHumanGame(), script, 34);
  ASSERT_EQ(run.status, 3);
  // Without a drawn map the name below would be built from 0 and fit no battlefield.
  ASSERT_GE(game.mapChoice, 1);
  std::string copy = "pcx/map0" + std::to_string(game.mapChoice) + ".pcx pcx/tmpfight.pcx";
  EXPECT_EQ(TraceEvents(run.trace, "copy"), (std::vector<std::string>{copy, copy}));
}

TEST(Match, EscapeInTheSelectionReturnsToTheMenuWithoutAMatch) {
  // The first script leaves while a tank is being chosen, the second after both tanks are
  // confirmed, when the specials are next.
  for (const char* keys : {"9 enter\n11 d\n12 esc\n", "9 enter\n11 space\n12 enter\n13 esc\n"}) {
    GameRun run = RunGameIn(TwoHumanGame(), keys, 18);
    ASSERT_EQ(run.status, 3);
    EXPECT_TRUE(TraceEvents(run.trace, "copy").empty()) << keys;
    // The flag must be down again once the menu is back.
    EXPECT_EQ(game.selectionAborted, 0);
    EXPECT_EQ(game.mapChoice, 0) << "no map drawn";
    // A reset would have put player 1 at 21, so the untouched 0 shows that the match setup was not
    // reached.
    EXPECT_EQ(game.players[1].x, 0) << "no reset";
    EXPECT_EQ(game.workFileName, "menuscn");
    // Escape comes at 12 in one script and at 13 in the other; the window covers both.
    EXPECT_TRUE(Has(EventsBetween(run, "read", 12, 14), "pcx/menuscn.pcx")) << keys;
    EXPECT_FALSE(EventsBetween(run, "frame", 15, 18).empty()) << "the menu runs on";
  }
}

TEST(Match, SetUpResetsTheMatchStateAndKeepsAChosenMap) {
  platform::headless::Options options;
  options.dir = MakeGameDir();
  // Tanks 1 and 2, the middle specials, then Escape well after a match that ended at once would be over.
  options.script = "1 space\n2 6\n3 enter\n4 q\n5 5\n16 esc\n";
  GameRun run = RunHeadless(options, [] {
    game = GameState{};
    // Players and actions count from 1, hence the empty first string and the a - 1 below: action 3
    // of player 1 is the third letter, w.
    const char* keys[3] = {"", "adwsqrez", "46825-+0"};
    for (int p = 1; p <= 2; ++p) {
      for (int a = 1; a <= 8; ++a) game.KeyBindings[p][a] = keys[p][a - 1];
      PlayerState& tank = game.players[p];
      // The 10 and the 60 must come back as moveStep and maxHealth. None of the other values
      // equals a start value checked below (1, 2, 21, 79 or 279), so a field that the reset skips
      // shows up.
      tank = PlayerState{4, 5, 6, 7, 8, 10, 5, 0, 60, 9, 0, 0};  // what a last match left
    }
    game.specialsPerMatch = 2;
    game.blasterFinished = 1;
    game.mapChoice = 4;
    ShotSlot& flying = game.shots[1][22];
    flying.x = 50;
    flying.y = 60;
    flying.state = 2;
    flying.kind = 3;
    flying.speed = 2;
    game.shots[2][1].state = 1;
    // No menu runs here, so everything the battle needs from it has been set above.
    RunBattle();
  });
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(TraceEvents(run.trace, "copy"), (std::vector<std::string>{"pcx/map04.pcx pcx/tmpfight.pcx"}));
  EXPECT_TRUE(Has(TraceEvents(run.trace, "read"), "pcx/map04.pcx"));
  EXPECT_TRUE(Has(TraceEvents(run.trace, "read"), "data/map04.pal"));
  EXPECT_EQ(game.mapChoice, 4);
  // 1b is Escape's character code in hex. A match that ended early would have returned before 16,
  // and the key would never have been read.
  EXPECT_TRUE(Has(TraceEvents(run.trace, "key"), "1b")) << "health was restored: the match lasted until the quit";

  // Entry 0 is a filler so that the player number is the index. The players start at opposite
  // limits of the field, facing each other.
  struct Start {
    int x, y, facing;
  } starts[3] = {{}, {21, 79, 2}, {279, 79, 1}};
  for (int p = 1; p <= 2; ++p) {
    const PlayerState& tank = game.players[p];
    EXPECT_EQ(tank.x, starts[p].x) << p;
    EXPECT_EQ(tank.y, starts[p].y) << p;
    EXPECT_EQ(tank.prevX, starts[p].x) << p;
    EXPECT_EQ(tank.prevY, starts[p].y) << p;
    EXPECT_EQ(tank.facing, starts[p].facing) << p;
    EXPECT_EQ(tank.weapon, 1) << p;
    EXPECT_EQ(tank.nextSlot, 1) << p;
    EXPECT_EQ(tank.specialsLeft, 2) << p;
    EXPECT_EQ(tank.moveStep, 10) << p;
    EXPECT_EQ(tank.maxHealth, 60) << p;
    EXPECT_EQ(tank.specialKind, 2) << p;
  }
  EXPECT_EQ(game.blasterFinished, 0);
  const ShotSlot& freed = game.shots[1][22];
  EXPECT_EQ(freed.state, 0) << "in flight when the last match ended, free in this one";
  // Freeing a slot clears its state only; position, kind and speed keep their old values.
  EXPECT_EQ(freed.x, 50);
  EXPECT_EQ(freed.y, 60);
  EXPECT_EQ(freed.kind, 3);
  EXPECT_EQ(freed.speed, 2);
  EXPECT_EQ(game.shots[2][1].state, 0);
}

}  // namespace
