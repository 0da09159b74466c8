#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "frame/game_state.h"
#include "frame/numbers.h"
#include "frame/random.h"
#include "frontend/title.h"
#include "media/music.h"
#include "media/palette.h"
#include "platform/platform.h"
#include "support/front_end_script.h"
#include "support/game_fixture.h"

namespace {

std::size_t IndexOf(const std::vector<std::string>& trace, const std::string& needle) {
  for (std::size_t i = 0; i < trace.size(); ++i) {
    if (trace[i].find(needle) != std::string::npos) return i;
  }
  return trace.size();
}

// The title alone, in a fresh game directory, with the random numbers seeded as given.
GameRun RunTitleSeeded(double seed, double until = 600.0) {
  platform::headless::Options options;
  options.dir = MakeGameDir();
  options.until = until;
  return RunHeadless(options, [seed] {
    game = GameState{};
    ResetMusicPlayer();
    LoadPalette("standard");
    SeedRandom(seed);
    RunTitle();
  });
}

bool DacAllBlack() {
  for (int c = 0; c < 256; ++c) {
    std::uint8_t r, g, b;
    platform::ReadDac(c, r, g, b);
    if (r || g || b) return false;
  }
  return true;
}

// Rows 0..197 of video memory all repeat row 0.
bool RowZeroRepeated() {
  const Surface& video = platform::VideoMemory();
  for (int y = 1; y < 198; ++y) {
    if (!std::equal(video.begin(), video.begin() + 320, video.begin() + 320 * y)) return false;
  }
  return true;
}

bool BlackFromColumn(int firstColumn) {
  const Surface& video = platform::VideoMemory();
  for (int y = 0; y < 200; ++y) {
    for (int x = firstColumn; x < 320; ++x) {
      if (video[320 * y + x] != 0) return false;
    }
  }
  return true;
}

}  // namespace

TEST(Title, FanfarePlaysBeforeThePicturesThenTheShotPicture) {
  const GameRun run = RunGame("", 8.0);
  const std::size_t intro = IndexOf(run.trace, "read pcx/introscn.pcx");
  const std::size_t shoot = IndexOf(run.trace, "read pcx/shootscn.pcx");
  ASSERT_LT(intro, run.trace.size());
  ASSERT_LT(shoot, run.trace.size());
  EXPECT_LT(intro, shoot);

  std::vector<std::string> fanfare;
  for (std::size_t i = 0; i < intro; ++i) {
    if (run.trace[i].find(" tone ") != std::string::npos) fanfare.push_back(run.trace[i]);
  }
  ASSERT_EQ(fanfare.size(), 13u);
  for (const std::string& tone : fanfare) {
    // 11 units of 1/400 s: 9 sounding, 1 silent.
    EXPECT_NE(tone.find(" 9 1"), std::string::npos) << tone;
  }
  // The shot picture's tune: six notes of 7 units, all sounding.
  std::vector<std::string> shotTune;
  for (std::size_t i = shoot; i < run.trace.size(); ++i) {
    if (run.trace[i].find(" tone ") != std::string::npos) shotTune.push_back(run.trace[i]);
  }
  ASSERT_EQ(shotTune.size(), 6u);
  for (const std::string& tone : shotTune) EXPECT_NE(tone.find(" 6 0"), std::string::npos) << tone;
}

TEST(Title, WaitsTwoSecondsOnTheFirstPictureAndOneOnTheSecond) {
  const GameRun run = RunGame("", 8.0);
  const double intro = TraceTime(run.trace[IndexOf(run.trace, "read pcx/introscn.pcx")]);
  const double shoot = TraceTime(run.trace[IndexOf(run.trace, "read pcx/shootscn.pcx")]);
  EXPECT_NEAR(shoot - intro, 2.0, 0.001);
  // The banner's 44 passes and the 38 column steps come between the fanfare and the first picture.
  EXPECT_GT(intro, 0.4 + (38 + 44) / 70.0 - 0.05);

  // A key during the first picture cuts only that wait.
  const GameRun keyed = RunGame(std::to_string(intro + 0.5) + " x", 8.0);
  const double keyedShoot = TraceTime(keyed.trace[IndexOf(keyed.trace, "read pcx/shootscn.pcx")]);
  EXPECT_NEAR(keyedShoot - intro, 0.5, 0.001);
}

TEST(Title, BannerBarAndColumnsAsTheLastBannerPassLeavesThem) {
  const GameRun full = RunTitleSeeded(1);
  const double intro = TraceTime(full.trace[IndexOf(full.trace, "read data/introscn.pal")]);
  // Stopped in the wait that follows the last banner pass.
  const GameRun run = RunTitleSeeded(1, intro - 0.001);
  ASSERT_EQ(run.status, 3);
  const Surface& video = platform::VideoMemory();

  // The last pass has s near 28.9: text rows in colours 28, 29, 30, 29, 28.
  const int bandColour[5] = {28, 29, 30, 29, 28};
  int lit = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int c = video[320 * y + x];
      if (c == 0) continue;
      ++lit;
      ASSERT_EQ(c, bandColour[y / 8]) << x << "," << y;
      ASSERT_LT(x, 304) << x << "," << y;
    }
  }
  EXPECT_GT(lit, 5 * 38 * 8 * 2);
  EXPECT_LT(lit, 5 * 38 * 64 * 3 / 4);

  // The glowing bar on rows 40..48, the columns below it from row 49 down.
  EXPECT_EQ(video[320 * 44 + 160], 30);
  EXPECT_EQ(video[320 * 40 + 160], 22);
  EXPECT_EQ(video[320 * 48 + 160], 22);
  // The top row of each column spans 21 pixels, its base rows 27, from 30 in the middle to 20.
  EXPECT_EQ(video[320 * 49 + 23], 30);
  EXPECT_EQ(video[320 * 49 + 293 + 10], 20);
  EXPECT_EQ(video[320 * 49 + 293 + 11], 0);
  EXPECT_EQ(video[320 * 196 + 23], 30);
  EXPECT_EQ(video[320 * 196 + 23 - 13], 20);
  EXPECT_EQ(video[320 * 196 + 23 - 14], 0);
}

TEST(Title, ClosingEffectIsChosenByTheRandomNumber) {
  // One seed for each effect.
  std::map<int, double> seedFor;
  for (int s = 0; s < 1000 && seedFor.size() < 7; ++s) {
    SeedRandom(s);
    seedFor.emplace(static_cast<int>(FloorInt(Rnd() * 7.0f + 1.0f)), s);
  }
  ASSERT_EQ(seedFor.size(), 7u);

  for (const auto& [effect, seed] : seedFor) {
    SCOPED_TRACE("effect " + std::to_string(effect));
    const GameRun run = RunTitleSeeded(seed);
    ASSERT_EQ(run.status, 0);
    const int scrollFiles = CountEvents(run.trace, "write", "tmpfight.pcx");
    switch (effect) {
      case 1:
      case 2:
        // The quarters slide off and leave black behind; column 0 is never moved.
        EXPECT_EQ(scrollFiles, 0);
        EXPECT_FALSE(DacAllBlack());
        EXPECT_TRUE(BlackFromColumn(1));
        break;
      case 3:
      case 4:
        EXPECT_EQ(scrollFiles, 0);
        EXPECT_TRUE(DacAllBlack());
        break;
      case 5:
        EXPECT_EQ(scrollFiles, 0);
        EXPECT_FALSE(DacAllBlack());
        EXPECT_TRUE(BlackFromColumn(0));
        break;
      case 6:
        EXPECT_EQ(scrollFiles, 205);
        EXPECT_TRUE(BlackFromColumn(0));
        break;
      case 7:
        EXPECT_EQ(scrollFiles, 205);
        EXPECT_TRUE(RowZeroRepeated());
        break;
    }
  }
}

TEST(Title, ScrollSurfaceUpMovesRowsAndClearsTheBottom) {
  for (int rows : {1, 5}) {
    SCOPED_TRACE("rows " + std::to_string(rows));
    Surface surface{};
    for (int i = 0; i < 64000; ++i) surface[i] = static_cast<std::uint8_t>(i / 320 + 1);
    platform::headless::Options options;
    options.dir = MakeGameDir();
    const GameRun run = RunHeadless(options, [&] { ScrollSurfaceUp(rows, surface); });
    ASSERT_EQ(run.status, 0);
    for (int y = 0; y <= 198 - rows; ++y) {
      ASSERT_EQ(surface[320 * y], y + rows + 1) << "row " << y;
      ASSERT_EQ(surface[320 * y + 319], y + rows + 1) << "row " << y;
    }
    // rows + 1 rows go black: 194..199 for a scroll of 5.
    for (int i = 320 * (199 - rows); i < 64000; ++i) ASSERT_EQ(surface[i], 0) << "byte " << i;
  }
}
