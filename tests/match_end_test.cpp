/*
 * Checks what happens when a match ends: the result screens, then the return to the main menu. The
 * result test sets both players' health and the finish flag, runs ShowMatchResult headlessly, and
 * judges it by the glyph files read, the inked rows of the final picture and the virtual time
 * used. The menu test loads the menu picture separately as a reference and compares it with what
 * ReturnToMenuScreen leaves in the work page, palette table and video memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/match_end.h"
#include "frame/game_state.h"
#include "media/screen_files.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/game_fixture.h"

namespace {

// The characters drawn, from the glyph files read in order.
std::string GlyphsRead(const GameRun& run) {
  // Characters 9 to 11 of a glyph path are the decimal character code, so textpics/080 stands for
  // P. Repeated letters count only because each drawing reads its file again.
  std::string text;
  for (const std::string& path : TraceEvents(run.trace, "read")) {
    if (path.rfind("textpics/", 0) == 0) text += static_cast<char>(std::stoi(path.substr(9, 3)));
  }
  return text;
}

// Both row bounds are inclusive, and any colour other than 0 counts as ink.
bool AnyInk(const Surface& screen, int firstRow, int lastRow) {
  for (int y = firstRow; y <= lastRow; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (screen[320 * y + x] != 0) return true;
    }
  }
  return false;
}

// The text joins the lines of all screens without separators, in the order they are drawn.
struct Outcome {
  int health1, max1, health2, max2, blaster;
  const char* text;
};

class MatchResult : public ::testing::TestWithParam<Outcome> {};

TEST_P(MatchResult, ShowsTheWinnerPerfectAndTheFinish) {
  const Outcome& o = GetParam();
  double took = 0;
  // A placeholder that PollKey must overwrite, so an empty result proves the poll took place.
  std::string leftOver = "-";
  platform::headless::Options options;
  options.dir = MakeGameDir();
  options.script = "0 x\n";  // pending before the result: dropped
  GameRun run = RunHeadless(options, [&] {
    game = GameState{};
    game.players[1].health = static_cast<std::int16_t>(o.health1);
    game.players[1].maxHealth = static_cast<std::int16_t>(o.max1);
    game.players[2].health = static_cast<std::int16_t>(o.health2);
    game.players[2].maxHealth = static_cast<std::int16_t>(o.max2);
    game.blasterFinished = static_cast<std::int16_t>(o.blaster);
    // A non-zero fill, so that the later check for 0 can tell a cleared page from one never
    // touched.
    game.WorkPage.fill(9);
    ShowMatchResult();
    took = platform::headless::Now();
    leftOver = platform::PollKey();
  });
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(GlyphsRead(run), o.text);
  const Surface& screen = platform::VideoMemory();
  EXPECT_TRUE(AnyInk(screen, 89, 99)) << "the first line at row 8";
  // Text row n starts at pixel row 11n + 1: row 8 covers 89 to 99 and row 10 covers 111 to 121.
  // The finish screen replaces the first one, so PERFECT! is then gone from the final picture.
  bool perfectShown = std::string(o.text).find("PERFECT!") != std::string::npos && o.blaster == 0;
  EXPECT_EQ(AnyInk(screen, 111, 121), perfectShown) << "PERFECT! at row 10, until the finish screen";
  EXPECT_FALSE(AnyInk(screen, 0, 88));
  EXPECT_EQ(game.WorkPage[320 * 100 + 100], 0) << "the page is cleared";
  EXPECT_GE(took, o.blaster ? 4.0 : 2.0) << "two seconds per screen";
  EXPECT_EQ(leftOver, "") << "pending keys are dropped before the wait";
  std::uint8_t r, g, b;
  platform::ReadDac(33, r, g, b);
  EXPECT_EQ(r + g + b, 0) << "faded out";
}

// PERFECT! needs the winner's health to equal the maximum: 50 of 50 earns it, 20 of 50 does not,
// and 0 of 0 does.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, MatchResult,
    ::testing::Values(Outcome{95, 95, 0, 95, 0, "Player 1 wins!PERFECT!"},
                      Outcome{40, 95, -3, 95, 0, "Player 1 wins!"},
                      Outcome{0, 95, 0, 95, 0, "Player 2 wins!"},    // equal health goes to player 2
                      Outcome{0, 95, 0, 0, 0, "Player 2 wins!PERFECT!"},
                      Outcome{9, 95, 50, 50, 1, "Player 2 wins!PERFECT!BLASTER FINISH!"},
                      Outcome{9, 95, 20, 50, 1, "Player 2 wins!BLASTER FINISH!"}));

TEST(MatchEnd, ReturnToTheMenuScreenWithItsRamps) {
  Surface menu{};
  GameRun run = RunHeadless([] {
    platform::headless::Options options;
    options.dir = MakeGameDir();
    return options;
  }(), [&] {
    game = GameState{};
    // Any name other than the menu's, so that the check below shows the call changed it.
    game.workFileName = "tmpfight";
    LoadScreen("menuscn", menu, 0);
    ReturnToMenuScreen();
  });
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(game.workFileName, "menuscn");
  struct Entry {
    int colour, red, green, blue;
  } entries[] = {{0, 0, 0, 0}, {10, 0, 20, 0}, {30, 0, 60, 0}, {32, 0, 0, 0}, {40, 8, 4, 0}, {95, 63, 31, 0}};
  // Up to colour 30 green is twice the index. From 32 red is the index less 32 and green half of
  // that, rounded down: 95 gives 63 and 31. The hardware palette must match the table once the
  // fade is over.
  for (const Entry& e : entries) {
    EXPECT_EQ(game.PaletteTable[1][e.colour], e.red) << e.colour;
    EXPECT_EQ(game.PaletteTable[2][e.colour], e.green) << e.colour;
    EXPECT_EQ(game.PaletteTable[3][e.colour], e.blue) << e.colour;
    std::uint8_t r, g, b;
    platform::ReadDac(e.colour, r, g, b);
    EXPECT_EQ(r, e.red) << "faded in: " << e.colour;
    EXPECT_EQ(g, e.green) << "faded in: " << e.colour;
  }
  // Only the first kScreenImageLength bytes are compared, on the visible screen and on the work
  // page alike.
  const Surface& screen = platform::VideoMemory();
  EXPECT_TRUE(std::equal(menu.begin(), menu.begin() + kScreenImageLength, screen.begin())) << "the menu picture";
  EXPECT_TRUE(std::equal(menu.begin(), menu.begin() + kScreenImageLength, game.WorkPage.begin()));
}

}  // namespace
