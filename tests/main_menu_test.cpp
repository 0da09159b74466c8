/*
 * Drives the main menu through whole headless runs and checks the game state, the trace of file
 * reads and frames, and the final picture. MenuStartTime gives the moment from which keys can be
 * typed, and TypeKeys and AfterKeys place a list of keys on that timeline and tell when it is
 * over. The last two tests skip the menu and call the star routine directly on hand-made stars,
 * where position, colour and renewal can be worked out exactly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/game_state.h"
#include "frame/random.h"
#include "frontend/star_field.h"
#include "platform/platform.h"
#include "support/front_end_script.h"
#include "support/game_fixture.h"

namespace {

// Keys typed from the freshly opened menu, and the screen, line and background picture expected
// once they have been handled.
struct MenuCase {
  std::vector<std::string> keys;
  int menuScreen;
  int menuItem;
  std::string workFileName;
};

}  // namespace

TEST(MainMenu, KeysMoveTheCursorAndChangeScreens) {
  const std::vector<MenuCase> cases = {
      {{"up"}, 0, 4, "menuscn"},
      {{"down", "down", "down", "down"}, 0, 1, "menuscn"},
      {{"down", "down", "esc"}, 0, 1, "menuscn"},
      {{"w"}, 0, 4, "menuscn"},  // player 1's Up binding
      {{"2"}, 0, 2, "menuscn"},  // player 2's Down binding
      {{"down", "f1", "left", "right"}, 0, 2, "menuscn"},
      {{"down", "down", "backspace"}, 1, 1, "optsscn1"},
      {{"down", "enter"}, 1, 1, "optsscn1"},
      {{"down", "space"}, 1, 1, "optsscn1"},
      {{"down", "q"}, 1, 1, "optsscn1"},  // player 1's Shoot binding selects
      {{"down", "down", "enter"}, 3, 3, "about1"},
      {{"backspace", "up"}, 1, 6, "optsscn1"},
      {{"backspace", "up", "down"}, 1, 1, "optsscn1"},
      {{"backspace", "esc"}, 0, 1, "menuscn"},
      {{"backspace", "down", "backspace"}, 2, 1, "optsscn2"},
      {{"backspace", "backspace", "backspace"}, 2, 1, "optsscn2"},
      {{"backspace", "backspace", "down", "esc"}, 1, 1, "optsscn1"},
      {{"down", "down", "enter", "down", "down", "esc"}, 3, 1, "about1"},
  };
  const double start = MenuStartTime() + 0.2;
  for (const MenuCase& c : cases) {
    std::string label;
    for (const std::string& key : c.keys) label += key + " ";
    SCOPED_TRACE(label);
    // The extra 0.2 s is about seven frames at 35 a second, enough for the menu to act on the last
    // key and draw again before the run is examined.
    const GameRun run = RunGame(TypeKeys(start, c.keys), AfterKeys(start, c.keys) + 0.2);
    ASSERT_EQ(run.status, 3);
    EXPECT_EQ(game.menuScreen, c.menuScreen);
    EXPECT_EQ(game.menuItem, c.menuItem);
    EXPECT_EQ(game.workFileName, c.workFileName);
    // The name alone could be set without loading anything, so the trace must also show that the
    // picture was read.
    EXPECT_GT(CountEvents(run.trace, "read", "pcx/" + c.workFileName + ".pcx"), 0);
  }
}

TEST(MainMenu, EveryFrameReloadsTheBackgroundAndFramesAreAtMost35ASecond) {
  const double start = MenuStartTime();
  const GameRun run = RunGame("", start + 2.0);
  std::vector<double> frames;
  int menuReads = 0;
  for (const std::string& line : run.trace) {
    if (line.find(" frame ") != std::string::npos) frames.push_back(TraceTime(line));
    if (line.find(" read pcx/menuscn.pcx") != std::string::npos) ++menuReads;
  }
  // Two seconds at 35 frames a second allow about 70 frames; the lower bound keeps the checks
  // below from passing on a nearly empty list.
  ASSERT_GT(frames.size(), 60u);
  EXPECT_EQ(menuReads, static_cast<int>(frames.size()));
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_GE(frames[i] - frames[i - 1], 1.0 / 35 - 0.0002) << "frame " << i;
  EXPECT_EQ(CountEvents(run.trace, "write", "tempsave.pcx"), static_cast<int>(frames.size()) + 1);
}

TEST(MainMenu, StarsShowOnlyWhereTheBackgroundIsDarker) {
  const double start = MenuStartTime();
  const GameRun run = RunGame("", start + 1.5);
  const std::vector<unsigned char> picture = ReadGameFile(run.dir, "pcx/menuscn.pcx");
  ASSERT_EQ(picture.size(), 64006u);
  const Surface& video = platform::VideoMemory();
  int starPixels = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int i = 320 * y + x;
      // The pixels start at byte 7 of the file, so its 64006 bytes hold 63999 of the 64000 pixels
      // and the last one has nothing to compare with.
      if (i == 63999) continue;
      // Pixels in this box may differ from the background without being stars, so they are left
      // out.
      const bool inMarker = x >= 91 && x <= 130 && y >= 89 && y <= 99;
      const int shown = video[i];
      const int background = picture[7 + i];
      if (shown == background || inMarker) continue;
      ++starPixels;
      EXPECT_GT(shown, background) << x << "," << y;
      EXPECT_LE(shown, 30) << x << "," << y;
      EXPECT_TRUE(x > 0 && y > 0) << x << "," << y;
    }
  }
  // Without this the test would pass on a screen with no stars at all.
  EXPECT_GT(starPixels, 0);

  // The star colours are a green ramp; the glyph ramp above them runs to orange.
  std::uint8_t r, g, b;
  platform::ReadDac(15, r, g, b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 30, 0}));
  platform::ReadDac(95, r, g, b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{63, 31, 0}));
}

TEST(MainMenu, BackingOutOfAMatchReturnsToLineOne) {
  const double start = MenuStartTime() + 0.2;
  const std::vector<std::string> keys = {"down", "up", "enter", "esc"};
  const GameRun run = RunGame(TypeKeys(start, keys, 0.5), AfterKeys(start, keys, 0.5) + 1.5);
  EXPECT_GT(CountEvents(run.trace, "read", "pcx/choostnk.pcx"), 0);
  EXPECT_EQ(game.menuScreen, 0);
  EXPECT_EQ(game.menuItem, 1);
  EXPECT_EQ(game.workFileName, "menuscn");
}

TEST(MainMenu, ABindingActsInTheFirstClassItBelongsTo) {
  // Player 2's "Up" is the space character: Space moves the cursor instead of selecting.
  const std::string dir = MakeGameDir();
  std::string setup;
  // One quoted key per line, eight for each player. Player 2's set is "46 25-+0", whose third
  // character, the Up place, is the space.
  for (char key : std::string("adwsqrez46 25-+0")) setup += std::string("\"") + key + "\"\r\n";
  WriteGameFile(dir, "setup.dat", setup + "3,3\r\n50,50\r\n5,5\r\n");
  const double start = MenuStartTime() + 0.2;
  const GameRun run = RunGameIn(dir, TypeKeys(start, {"space"}), start + 0.4);
  ASSERT_EQ(run.status, 3);
  EXPECT_EQ(game.menuScreen, 0);
  EXPECT_EQ(game.menuItem, 4);
}

TEST(MainMenu, AStarIsASquareSpreadFromTheCentreWithHalvesRoundedToEven) {
  struct StarCase {
    MenuStar star;
    int colour;
    // All four edges are inclusive.
    int left, right, top, bottom;  // the square drawn
  };
  // Both colours are exact halves on purpose: rounding halves upward would give 17 and 11 instead
  // of 16 and 10, and would put the second square's right edge at 165.
  const std::vector<StarCase> cases = {
      // z 115: colour 16.5 gives 16, size 2.75, no spread.
      {{160.0f, 100.0f, 115.0f, 0, 0, 0}, 16, 157, 162, 97, 102},
      // z 55: colour 10.5 gives 10, size 1.75, spread 0.9; column 165 lands on 164.5, so on 164.
      {{164.0f, 100.0f, 55.0f, 0, 0, 0}, 10, 162, 164, 98, 101},
  };
  for (const StarCase& c : cases) {
    SCOPED_TRACE("z " + std::to_string(c.star.z));
    // A fresh state gives a work page of zeros, which the check of every pixel outside the square
    // relies on.
    game = GameState{};
    // Inside the square: a brighter background pixel stays, a darker one is drawn over.
    game.WorkPage[320 * 99 + 162] = static_cast<std::uint8_t>(c.colour + 1);
    game.WorkPage[320 * 100 + 162] = static_cast<std::uint8_t>(c.colour - 1);
    // The call moves the star it is given, so it works on a copy of the constant case.
    MenuStar star = c.star;
    DrawAndMoveStar(star);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        // Column 162 with rows 99 and 100 lies in both squares, so the same two test pixels serve
        // both cases. Only the brighter one keeps its value; the darker one must end up in the
        // star's colour like its neighbours.
        const int expected = x == 162 && y == 99 ? c.colour + 1 : inside ? c.colour : 0;
        ASSERT_EQ(game.WorkPage[320 * y + x], expected) << x << "," << y;
      }
    }
  }
}

TEST(MainMenu, AStarThatReachesTheOuterRadiusIsRenewedWithNoZeroStep) {
  // The new steps are random, so a single seed could miss a zero by luck; twenty fixed seeds try
  // more draws and still repeat exactly.
  for (int seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SeedRandom(seed);
    // 89 across and 120 deep after the move: 149.4 from the start, still inside.
    MenuStar inside{244.0f, 100.0f, 215.0f, 5, 0, 5};
    DrawAndMoveStar(inside);
    EXPECT_EQ(inside.x, 249.0f);
    EXPECT_EQ(inside.z, 220.0f);
    // 90 across and 120 deep: exactly 150, renewed at the centre.
    MenuStar leaving{245.0f, 100.0f, 215.0f, 5, 0, 5};
    DrawAndMoveStar(leaving);
    EXPECT_EQ(leaving.x, 160.0f);
    EXPECT_EQ(leaving.y, 100.0f);
    EXPECT_EQ(leaving.z, 100.0f);
    // The renewed steps lie between -5 and 5 on each axis, with zero left out.
    EXPECT_TRUE(leaving.dx != 0 && leaving.dy != 0 && leaving.dz != 0);
    EXPECT_TRUE(leaving.dx >= -5 && leaving.dx <= 5 && leaving.dy >= -5 && leaving.dy <= 5 && leaving.dz >= -5 &&
                leaving.dz <= 5);
  }
}
