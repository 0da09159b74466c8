/*
 * Checks the screen where both players choose a special, in two halves. The drawing tests write
 * small icon files, run DrawSpecialIcons over a flat background and compare single pixels of the
 * page with shades worked out here. The choice tests feed timed key scripts to ChooseSpecials and
 * read the outcome from the global game state, which still holds it after the headless run. Each
 * run resets that state inside its body, before setting up what it needs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frame/game_state.h"
#include "frontend/special_selection.h"
#include "media/surfaces.h"
#include "support/game_fixture.h"

namespace {

// Screen column of each icon's left edge, indexed by icon number 1 to 3; entry 0 only fills the
// place.
constexpr int kIconLeft[4] = {0, 28, 135, 241};

// An icon of transparent pixels but for one opaque pixel at (c, r) = (25, 17).
std::string IconFile(int values = 51 * 36) {
  std::string text;
  for (int n = 0; n < values; ++n) {
    // Values go down a column before moving right: value n is column n / 36, row n % 36. The
    // opaque pixel is therefore value 25 * 36 + 17 = 917, and each line of text holds one column.
    text += n == 25 * 36 + 17 ? "200" : "0";
    text += n % 36 == 35 ? "\r\n" : ",";
  }
  return text;
}

struct IconRun {
  GameRun run;
  Surface page{};
};

IconRun DrawIconsOver(int background, const std::string& icon) {
  std::string dir = MakeGameDir();
  for (int n = 1; n <= 3; ++n) WriteGameFile(dir, "tanks/chswpn" + std::to_string(n) + ".arr", icon);
  platform::headless::Options options;
  options.dir = dir;
  IconRun result;
  result.run = RunHeadless(options, [&] {
    game = GameState{};
    game.WorkPage.fill(static_cast<std::uint8_t>(background));
    DrawSpecialIcons();
    // Copied inside the run, straight after the drawing, so the checks can look at the page once
    // the run is over.
    result.page = game.WorkPage;
  });
  return result;
}

// Scales a colour's distance from 16 by k tenths and rounds to the nearest whole colour, halves to
// even. Shading 26 at 9 gives 25; shading that at 9 again gives 24.1, so 24.
int Shaded(int v, int k) { return static_cast<int>(std::nearbyint((v - 16) * k / 10.0 + 16)); }

TEST(SpecialIcons, TransparentEdgesShadeThePictureUnderBothCopies) {
  IconRun drawn = DrawIconsOver(26, IconFile());
  ASSERT_EQ(drawn.run.status, 0);
  struct Case {
    int c, r, expected;
  } cases[] = {
      {0, 0, Shaded(Shaded(26, 7), 7)},  // a column rule and a row rule: 23, then 21
      {1, 0, Shaded(26, 9)},             // row 0 spares column 1
      {2, 1, 26},                        // row 1 spares column 2
      {1, 1, Shaded(Shaded(26, 9), 9)},
      {49, 10, Shaded(26, 6)},           {50, 10, Shaded(26, 4)},
      {49, 35, 26},                      {50, 34, Shaded(26, 4)},  // row 34 spares column 50
      {10, 33, Shaded(26, 6)},           {49, 33, Shaded(26, 6)},
      {10, 34, Shaded(26, 4)},           {10, 10, 26},
      {25, 17, 200},                     // the opaque pixel
  };
  for (int n = 1; n <= 3; ++n) {
    for (const Case& c : cases) {
      // Both copies of an icon must match: one starts at screen row 1, the other at 164, which
      // puts its row 35 on the screen's last line, 199.
      for (int top : {1, 164}) {
        int x = kIconLeft[n] + c.c;
        int y = top + c.r;
        EXPECT_EQ(drawn.page[320 * y + x], c.expected) << "icon " << n << " c " << c.c << " r " << c.r << " top " << top;
      }
    }
  }
  // The bottom copies lose their last row; the top row's copy keeps it.
  EXPECT_EQ(drawn.page[320 * 199 + 28], 26);
  // Screen row 36 is row 35 of the upper copy, where column 0 gets its column rule but no row
  // rule: 26 becomes 23, not 21.
  EXPECT_EQ(drawn.page[320 * 36 + 28], Shaded(26, 7));
  EXPECT_EQ(drawn.page[320 * 100 + 28], 26) << "nothing between the rows";
  EXPECT_EQ(drawn.page[320 * 10 + 27], 26) << "nothing left of the icon";
  // An icon 51 wide from column 28 ends at 78, so 79 is the first column past it.
  EXPECT_EQ(drawn.page[320 * 10 + 79], 26) << "nothing right of the icon";
}

TEST(SpecialIcons, ShortIconFileIsAFatalInputError) {
  // 1835 values, one too few: even a single missing pixel must end the run.
  IconRun drawn = DrawIconsOver(26, IconFile(51 * 36 - 1));
  EXPECT_EQ(drawn.run.status, 1);
  auto fatal = TraceEvents(drawn.run.trace, "fatal");
  ASSERT_EQ(fatal.size(), 1u);
  EXPECT_NE(fatal[0].find("Input past end of file"), std::string::npos) << fatal[0];
}

struct Choice {
  const char* script;
  bool picked;
  int special1, special2;
};

class SpecialChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(SpecialChoice, PlayersMoveTheirBoxesInARingAndConfirm) {
  const Choice& choice = GetParam();
  bool picked = false;
  Surface screen{};
  platform::headless::Options options;
  options.dir = MakeGameDir();
  options.script = choice.script;
  GameRun run = RunHeadless(options, [&] {
    game = GameState{};
    const char* keys[3] = {"", "adwsqrez", "46825-+0"};
    for (int p = 1; p <= 2; ++p) {
      // Actions count from 1 while the strings count from 0. The first five are Left, Right, Up,
      // Down and Shoot, so player 1 confirms with q and player 2 with 5.
      for (int a = 1; a <= 8; ++a) game.KeyBindings[p][a] = keys[p][a - 1];
    }
    picked = ChooseSpecials(3, 4);
    screen = VideoMemory();
  });
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(picked, choice.picked);
  // After Esc there is no choice to compare; the zeros in those cases are never checked.
  if (!choice.picked) return;
  EXPECT_EQ(game.players[1].specialKind, choice.special1);
  EXPECT_EQ(game.players[2].specialKind, choice.special2);
  // The tank markers stay shown over the page: a centre and arms one colour darker.
  EXPECT_NE(screen[320 * 70 + 244], 0);
  EXPECT_EQ(screen[320 * 70 + 243], screen[320 * 70 + 244] - 1) << "player 1's marker, tank 3";
  EXPECT_NE(screen[320 * 130 + 15], 0);
  EXPECT_EQ(screen[320 * 129 + 15], screen[320 * 130 + 15] - 1) << "player 2's marker, tank 4";
}

// Both boxes start on special 2, as confirming without a move shows. Two Lefts go 2, 1, 3 and two
// Rights go 2, 3, 1. Esc calls the choice off even after player 1 has confirmed.
INSTANTIATE_TEST_SUITE_P(
    Keys, SpecialChoice,
    ::testing::Values(Choice{"0.1 q\n0.2 5\n", true, 2, 2},
                      Choice{"0.1 a\n0.2 q\n0.3 6\n0.4 5\n", true, 1, 3},
                      Choice{"0.1 a\n0.2 a\n0.3 q\n0.4 6\n0.5 6\n0.6 5\n", true, 3, 1},  // both rings wrap
                      // Up, Down, space and Enter do nothing here
                      Choice{"0.1 w\n0.2 s\n0.3 space\n0.4 enter\n0.5 8\n0.6 q\n0.7 5\n", true, 2, 2},
                      // player 2's arrows act as the keypad digits, as in battle
                      Choice{"0.1 q\n0.2 left\n0.3 5\n", true, 2, 1},
                      Choice{"0.1 q\n0.2 right\n0.3 5\n", true, 2, 3},
                      Choice{"0.1 a\n0.2 esc\n", false, 0, 0},
                      Choice{"0.1 q\n0.2 esc\n", false, 0, 0}));

TEST(SpecialChoice, TheComputerConfirmsWhateverPlayerOnesKeysAre) {
  // Player 1's Shoot is also its Left or its Right key.
  for (const char* bindings1 : {"adwsarez", "adwsdrez"}) {
    bool picked = false;
    platform::headless::Options options;
    options.dir = MakeGameDir();
    // The script presses only player 2's Shoot, so player 1's confirmation has to come from the
    // computer.
    options.script = "0.1 5\n";
    options.until = 30;
    GameRun run = RunHeadless(options, [&] {
      game = GameState{};
      for (int a = 1; a <= 8; ++a) game.KeyBindings[1][a] = bindings1[a - 1];
      game.KeyBindings[2][5] = '5';
      game.cpuLevel = 3;
      picked = ChooseSpecials(3, 4);
    });
    ASSERT_EQ(run.status, 0) << bindings1;
    EXPECT_TRUE(picked) << bindings1;
    // The computer's pick is not fixed here, so only its range is checked.
    EXPECT_GE(game.players[1].specialKind, 1);
    EXPECT_LE(game.players[1].specialKind, 3);
  }
}

}  // namespace
