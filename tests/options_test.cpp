/*
 * Tests the two options pages at three levels. Some tests call OptionsLeft, OptionsRight and
 * OptionsSelect straight on the global game state, one draws a page and compares it with expected
 * glyphs, and the rest type keys into whole headless runs and then look at setup.dat, the trace or
 * the screen. The global game outlives a run, so its fields can be checked afterwards. The time
 * limit passed along with the keys decides where a run stops.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/game_state.h"
#include "frontend/main_menu.h"
#include "frontend/options.h"
#include "media/glyph_text.h"
#include "platform/platform.h"
#include "support/front_end_script.h"
#include "support/game_fixture.h"
#include "support/stored_settings.h"

namespace {

// Builds a setup.dat: one quoted key to a line, player 1's before player 2's, then the number
// lines as given. In the known setup those are specials and computer level, both health values,
// and both move steps.
std::string SetupFile(const std::string& bindings1, const std::string& bindings2, const std::string& numbers) {
  std::string text;
  for (char key : bindings1 + bindings2) text += std::string("\"") + key + "\"\r\n";
  return text + numbers;
}

const std::string kKnownSetup = SetupFile("adwsqrez", "46825-+0", "2,0\r\n50,50\r\n10,10\r\n");

std::string GameDirWithSetup(const std::string& setup) {
  const std::string dir = MakeGameDir();
  WriteGameFile(dir, "setup.dat", setup);
  return dir;
}

// Every option on both pages changed once, ending back on the main menu.
const std::vector<std::string> kChangeEverything = {
    "backspace",                             // first options page, line 1
    "right", "down", "left",                 // maxHealth 55, 45
    "down", "right", "down", "left",         // moveStep 11, 9
    "down", "enter",                         // second options page, line 1
    "right", "enter", "x",                   // player 1's "Right" becomes x
    "down", "left", "enter", "y",            // player 2's "Special" becomes y
    "down", "right",                         // mapChoice 1
    "down", "right", "right",                // specialsPerMatch 4
    "down", "left",                          // cpuLevel 6
    "esc", "esc",                            // back to the main menu, line 1
};

struct StepCase {
  int screen;
  int item;
  int direction;
  std::int16_t before;
  std::int16_t after;
};

// Returns a reference into the global game, so one helper both plants the starting value and reads
// the result. On page 1 the odd lines belong to player 1 and the even ones to player 2.
std::int16_t& SteppedValue(const StepCase& c) {
  if (c.screen == 1) {
    PlayerState& player = game.players[c.item == 1 || c.item == 3 ? 1 : 2];
    return c.item <= 2 ? player.maxHealth : player.moveStep;
  }
  if (c.item == 3) return game.mapChoice;
  if (c.item == 4) return game.specialsPerMatch;
  return game.cpuLevel;
}

// One string for DrawGlyphText. A specials count of 12 is listed as two texts, one digit each in
// columns 24 and 25, while a two-digit health value is a single text at column 25.
struct Text {
  std::string text;
  float column;
  float row;
};

}  // namespace

TEST(Options, LeftAndRightStepEachValueWithinItsRange) {
  // Health moves by 5 between 5 and 95, the move step by 1 between 1 and 40 and the specials by 1
  // between 0 and 24, each stopping at its ends. The map choice wraps over 0 to 4 and the computer
  // level over 0 to 6. Stepping further out from outside the range lands back in it: 30 specials
  // become 24, level 9 becomes 0.
  const std::vector<StepCase> cases = {
      {1, 1, -1, 50, 45}, {1, 1, -1, 5, 5},    {1, 2, 1, 90, 95},  {1, 2, 1, 95, 95},
      {1, 3, 1, 39, 40},  {1, 3, 1, 40, 40},   {1, 4, -1, 2, 1},   {1, 4, -1, 1, 1},
      {2, 3, -1, 0, 4},   {2, 3, 1, 4, 0},     {2, 3, 1, 2, 3},    {2, 4, -1, 0, 0},
      {2, 4, 1, 24, 24},  {2, 4, 1, 7, 8},     {2, 5, 1, 6, 0},    {2, 5, -1, 0, 6},
      // values from a hand-edited setup.dat step back towards the range
      {2, 4, -1, 30, 29}, {2, 5, -1, 9, 8},    {2, 4, 1, -3, -2},  {2, 5, 1, -3, -2},
      {2, 4, 1, 30, 24},  {2, 5, 1, 9, 0},     {2, 4, -1, -3, 0},  {2, 5, -1, -3, 6},
      {2, 3, -1, 7, 6},   {2, 3, 1, -2, -1},   {1, 1, -1, 99, 94}, {1, 3, 1, -4, -3},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.screen) + " line " + std::to_string(c.item) + " from " +
                 std::to_string(c.before));
    game = GameState{};
    game.menuScreen = static_cast<std::int16_t>(c.screen);
    game.menuItem = static_cast<std::int16_t>(c.item);
    SteppedValue(c) = c.before;
    if (c.direction < 0) OptionsLeft();
    else OptionsRight();
    EXPECT_EQ(SteppedValue(c), c.after);
  }
}

TEST(Options, KeyCursorsWrapAndLinesWithoutAValueDoNothing) {
  game = GameState{};
  game.menuScreen = 2;
  game.keyCursor1 = 1;
  game.keyCursor2 = 8;
  game.menuItem = 1;
  OptionsLeft();
  EXPECT_EQ(game.keyCursor1, 8.0f);
  game.menuItem = 2;
  OptionsRight();
  EXPECT_EQ(game.keyCursor2, 1.0f);

  game.menuScreen = 1;
  game.players[1].maxHealth = 50;
  const GameState before = game;
  for (int item : {5, 6}) {
    game.menuItem = static_cast<std::int16_t>(item);
    OptionsLeft();
    OptionsRight();
  }
  for (int item : {1, 2, 3, 4}) {
    game.menuItem = static_cast<std::int16_t>(item);
    OptionsSelect();
  }
  EXPECT_EQ(game.players[1].maxHealth, 50);
  EXPECT_EQ(game.menuScreen, 1);
  EXPECT_EQ(game.workFileName, before.workFileName);
}

TEST(Options, PagesShowTheMarkerAndTheValuesInTheirCells) {
  struct PageCase {
    std::string name;
    void (*setUp)();
    std::vector<Text> expected;
  };
  const std::vector<PageCase> cases = {
      {"first page",
       [] {
         game.menuScreen = 1;
         game.menuItem = 2;
         game.players[1].maxHealth = 5;
         game.players[2].maxHealth = 95;
         game.players[1].moveStep = 12;
         game.players[2].moveStep = 40;
       },
       {{kCursorMarker, 6, 8}, {"05", 25, 7}, {"95", 25, 8}, {"12", 25, 9}, {"40", 25, 10}}},
      {"second page, one-digit specials, no computer",
       [] {
         game.menuScreen = 2;
         game.menuItem = 1;
         game.keyCursor1 = 1;
         game.keyCursor2 = 8;
         game.KeyBindings[1][1] = 'a';
         game.KeyBindings[2][8] = '0';
         game.mapChoice = 3;
         game.specialsPerMatch = 7;
         game.cpuLevel = 0;
       },
       {{kCursorMarker, 6, 7},
        {"Left", 14, 7},
        {"Special", 14, 8},
        {"a", 24, 7},
        {"0", 24, 8},
        {"3", 24, 9},
        {"7", 24, 10},
        {"Off", 24, 11}}},
      {"second page, two-digit specials, computer level 6",
       [] {
         game.menuScreen = 2;
         game.menuItem = 6;
         game.keyCursor1 = 5;
         game.keyCursor2 = 6;
         game.KeyBindings[1][5] = 'q';
         game.KeyBindings[2][6] = '-';
         game.mapChoice = 0;
         game.specialsPerMatch = 12;
         game.cpuLevel = 6;
       },
       {{kCursorMarker, 6, 12},
        {"Shoot", 14, 7},
        {"Select 1", 14, 8},
        {"q", 24, 7},
        {"-", 24, 8},
        {"0", 24, 9},
        {"1", 24, 10},
        {"2", 25, 10},
        {"6", 24, 11}}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::headless::Options options;
    options.dir = MakeGameDir();
    Surface expected{};
    const GameRun run = RunHeadless(options, [&] {
      game = GameState{};
      c.setUp();
      DrawOptionsPage();
      for (const Text& t : c.expected) DrawGlyphText(t.text, t.column, t.row, expected, 0);
    });
    ASSERT_EQ(run.status, 0);
    // The whole surfaces must match, so a glyph drawn outside the listed cells fails the case as
    // much as a missing one.
    EXPECT_TRUE(game.WorkPage == expected);
  }
}

TEST(Options, ChangedOptionsAreSavedOnQuitAndReadBackAtTheNextStart) {
  const std::string dir = GameDirWithSetup(kKnownSetup);
  const double start = MenuStartTime() + 0.2;
  std::vector<std::string> keys = kChangeEverything;
  keys.push_back("up");
  keys.push_back("enter");
  const GameRun run = RunGameIn(dir, TypeKeys(start, keys), AfterKeys(start, keys) + 60.0);
  ASSERT_EQ(run.status, 0);
  const std::vector<unsigned char> saved = ReadGameFile(dir, "setup.dat");
  // Player 1's second key d is now x, player 2's last key 0 is y, the specials went from 2 to 4
  // and the computer level wrapped from 0 down to 6.
  const std::string expected = SetupFile("axwsqrez", "46825-+y", "4,6\r\n55,45\r\n11,9\r\n");
  EXPECT_EQ(std::string(saved.begin(), saved.end()), expected);

  const GameRun again = RunGameIn(dir, "", MenuStartTime() + 0.5);
  // Status 3 marks a run that its time limit stopped, here soon after the menu starts.
  ASSERT_EQ(again.status, 3);
  EXPECT_EQ(game.KeyBindings[1][2], 'x');
  EXPECT_EQ(game.KeyBindings[2][8], 'y');
  EXPECT_EQ(Stored().values, (std::vector<int>{4, 6, 55, 45, 11, 9}));
  // The map choice was changed to 1 in the first run but is not kept in the file, so it starts at
  // 0 again.
  EXPECT_EQ(game.mapChoice, 0);
}

TEST(Options, ARunStoppedWithoutQuittingLeavesTheSettingsFile) {
  const std::string dir = GameDirWithSetup(kKnownSetup);
  const double start = MenuStartTime() + 0.2;
  const GameRun run = RunGameIn(dir, TypeKeys(start, kChangeEverything), AfterKeys(start, kChangeEverything) + 0.5);
  ASSERT_EQ(run.status, 3);
  // The change did reach the game's memory, so the unchanged file comes from the missing quit and
  // not from ignored keys.
  EXPECT_EQ(game.players[1].maxHealth, 55);
  const std::vector<unsigned char> kept = ReadGameFile(dir, "setup.dat");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), kKnownSetup);
}

TEST(Options, RebindTakesAnyOneCharacterKeyButTheDoubleQuote) {
  struct RebindCase {
    std::vector<std::string> keys;
    char binding;
  };
  // A refused key leaves the wait going, and the binding as it was.
  const std::vector<RebindCase> cases = {
      {{"enter"}, '\r'},      {{"space"}, ' '},        {{"A"}, 'a'},   {{"\"", "x"}, 'x'},
      {{"\""}, 'a'},         {{}, 'a'},               {{"up"}, 'a'},  {{"f1"}, 'a'},
      {{"left", "x"}, 'x'},  {{"f12", "del", "5"}, '5'},
  };
  const double start = MenuStartTime() + 0.2;
  for (const RebindCase& c : cases) {
    std::vector<std::string> keys = {"backspace", "backspace", "enter"};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    std::string label;
    for (const std::string& key : c.keys) label += key + " ";
    SCOPED_TRACE(label);
    const GameRun run = RunGame(TypeKeys(start, keys), AfterKeys(start, keys) + 0.3);
    EXPECT_EQ(game.KeyBindings[1][1], c.binding);
    // Each key after the select key was taken by the rebind's wait.
    EXPECT_EQ(TraceEvents(run.trace, "key").size(), keys.size());
  }
}

TEST(Options, ABindingToSpaceShowsAsABlank) {
  const std::string dir = GameDirWithSetup(SetupFile(" dwsqrez", "46825-+0", "2,0\r\n50,50\r\n10,10\r\n"));
  const double start = MenuStartTime() + 0.2;
  const std::vector<std::string> keys = {"backspace", "backspace"};
  const GameRun run = RunGameIn(dir, TypeKeys(start, keys), AfterKeys(start, keys) + 0.3);
  ASSERT_EQ(run.status, 3);
  const std::vector<unsigned char> picture = ReadGameFile(dir, "pcx/optsscn2.pcx");
  // The fixed size lets the lambda index the picture without checks; its furthest read is 7 + 320
  // * 99 + 227 = 31914.
  ASSERT_EQ(picture.size(), 64006u);
  // Glyph pixels lie above the star colours 0..30; look in the binding cells at column 24.
  auto glyphInCell = [&](int row) {
    // Rows are 11 pixels high: row 7 spans y 78 to 88 and row 8 spans 89 to 99.
    for (int y = 11 * row + 1; y <= 11 * row + 11; ++y) {
      for (int x = 217; x <= 227; ++x) {
        const int shown = platform::VideoMemory()[320 * y + x];
        if (shown > 30 && shown != picture[7 + 320 * y + x]) return true;
      }
    }
    return false;
  };
  EXPECT_FALSE(glyphInCell(7));
  // Player 2's keys hold no space, so this cell proves that the search can find a glyph at all.
  EXPECT_TRUE(glyphInCell(8));
}
