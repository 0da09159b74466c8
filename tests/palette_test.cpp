/*
 * Tests loading, applying and fading the palette, which exists twice: as the game's PaletteTable
 * and as the levels in the platform's DAC. The fixture resets the game state before each test; a
 * test then fills table entries or palette files, makes its palette calls and compares the two
 * sides through Table and Dac. Fades are timed by counting 1/70 second refreshes, and a single
 * pass is examined by running the fade again with a time limit that stops it there.
 */
#include "media/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frame/game_state.h"
#include "platform/platform.h"
#include "support/game_fixture.h"

namespace {

using Rgb = std::array<int, 3>;

platform::headless::Options InDir(const std::string& dir, double until = 600.0) {
  platform::headless::Options options;
  options.dir = dir;
  options.until = until;
  return options;
}

Rgb Dac(int index) {
  std::uint8_t red = 0, green = 0, blue = 0;
  platform::ReadDac(index, red, green, blue);
  return {red, green, blue};
}

// The table's first index is the colour component, 1 to 3 for red, green and blue, so Rgb's 0 to 2
// are shifted by one.
Rgb Table(int index) { return {game.PaletteTable[1][index], game.PaletteTable[2][index], game.PaletteTable[3][index]}; }

void SetTable(int index, Rgb levels) {
  for (int component = 1; component <= 3; ++component) {
    game.PaletteTable[component][index] = static_cast<std::int16_t>(levels[component - 1]);
  }
}

// Whole passes of a fade so far: each one ends on the next 1/70 s refresh.
long Passes() { return std::lround(platform::headless::Now() * 70); }

// The DAC as the given pass of the fade left it: the run stops at the refresh that ends it.
Rgb DacAfterPass(const std::function<void()>& fade, int pass, int index) {
  // The limit lies half a refresh before the wanted one: pass 1 gives 0.5/70 s, so the run stops
  // at 1/70 s and rounding cannot shift it to a neighbour.
  RunHeadless(InDir(".", (pass - 0.5) / 70.0), fade);
  return Dac(index);
}

class Palette : public ::testing::Test {
 protected:
  void SetUp() override { game = GameState{}; }
};

// 256 colours whose levels differ from entry to entry, with 12.5 and 13.5 in colour 1.
std::vector<std::string> Levels() {
  std::vector<std::string> levels;
  for (int c = 0; c < 256; ++c) {
    for (int component = 0; component < 3; ++component) levels.push_back(std::to_string((c * 3 + component) % 64));
  }
  // Entries 3 to 5 are colour 1. Halves round to the even neighbour: 12.5 gives 12, 13.5 gives 14
  // and -2.5 gives -2.
  levels[3] = "12.5";
  levels[4] = "13.5";
  levels[5] = "-2.5";
  return levels;
}

TEST_F(Palette, FilesOfAnyLineLayoutLoadTheSameRoundedTable) {
  const std::vector<std::string> levels = Levels();
  std::string perColour, oneLine;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    perColour += levels[i] + (i % 3 == 2 ? "\r\n" : ",");
    oneLine += levels[i] + (i % 2 ? " " : ", ");
  }
  const std::string dir = MakeGameDir();
  WriteGameFile(dir, "data/percol.pal", perColour);
  // The three extra numbers follow the 768th level and must be ignored.
  WriteGameFile(dir, "data/oneline.pal", oneLine + "99 99 99");

  std::array<std::array<std::int16_t, 256>, 4> first{};
  const GameRun run = RunHeadless(InDir(dir), [&] {
    LoadPalette("percol");
    first = game.PaletteTable;
    game = GameState{};
    LoadPalette("oneline");
  });
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(first, game.PaletteTable);
  EXPECT_EQ(TraceEvents(run.trace, "read"), (std::vector<std::string>{"data/percol.pal", "data/oneline.pal"}));
  EXPECT_EQ(Table(0), (Rgb{0, 1, 2}));
  EXPECT_EQ(Table(1), (Rgb{12, 14, -2}));
  EXPECT_EQ(Table(255), (Rgb{61, 62, 63}));
  EXPECT_EQ(Dac(1), (Rgb{0, 0, 0})) << "loading leaves the DAC alone";
}

TEST_F(Palette, MissingOrShortFilesAreFatal) {
  const std::string dir = MakeGameDir();
  std::string short767;
  for (int i = 0; i < 767; ++i) short767 += "1\n";
  WriteGameFile(dir, "data/short.pal", short767);
  struct Case {
    std::string name;
    std::string fatal;
  };
  for (const Case& c : {Case{"absent", "File not found: data\\absent.pal"},
                        Case{"short", "Input past end of file: data\\short.pal"}}) {
    const GameRun run = RunHeadless(InDir(dir), [&] { LoadPalette(c.name); });
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(TraceEvents(run.trace, "fatal"), std::vector<std::string>{c.fatal});
  }
}

TEST_F(Palette, ApplyBlankAndReadBackMoveTheTableAndTheDac) {
  SetTable(1, {63, 30, 1});
  // 69 loses its bit 6 and becomes 5, -1 is sent as 255 and kept as 63, and 263 is sent as 7.
  SetTable(2, {64 + 5, -1, 256 + 7});  // the port sends the low 8 bits, the DAC keeps 6
  const GameRun run = RunHeadless(InDir("."), [] {
    ApplyPalette();
    EXPECT_EQ(Dac(1), (Rgb{63, 30, 1}));
    EXPECT_EQ(Dac(2), (Rgb{5, 63, 7}));
    ReadDacPalette();
    EXPECT_EQ(Table(2), (Rgb{5, 63, 7}));
    BlankPalette();
    EXPECT_EQ(Dac(1), (Rgb{0, 0, 0}));
    EXPECT_EQ(Table(1), (Rgb{63, 30, 1}));
  });
  EXPECT_EQ(run.status, 0);
}

TEST_F(Palette, FadeInOfABlackTableIsOnePassToBlack) {
  RunHeadless(InDir("."), [] {
    // The DAC starts grey so that the black found afterwards must come from the fade.
    for (int c = 0; c < 256; ++c) platform::WriteDac(c, 40, 40, 40);
    FadeIn();
    EXPECT_EQ(Passes(), 1);
  });
  for (int c : {0, 100, 255}) EXPECT_EQ(Dac(c), (Rgb{0, 0, 0})) << c;
}

TEST_F(Palette, FadeInClimbsByAccumulatedSixtyThirds) {
  SetTable(7, {63, 9, 1});
  RunHeadless(InDir("."), [] {
    FadeIn();
    EXPECT_EQ(Passes(), 64);
  });
  EXPECT_EQ(Dac(7), (Rgb{63, 9, 1}));
  for (int pass = 1; pass <= 64; ++pass) {
    EXPECT_EQ(DacAfterPass(FadeIn, pass, 7)[0], std::min(pass, 63)) << "pass " << pass;
  }
  struct Case {
    int pass;
    Rgb levels;
  };
  // Summed step by step, the level can lag floor(k * target / 63).
  for (const Case& c : {Case{21, {21, 2, 0}}, Case{63, {63, 9, 1}}}) {
    EXPECT_EQ(DacAfterPass(FadeIn, c.pass, 7), c.levels) << "pass " << c.pass;
  }
}

TEST_F(Palette, FadeOutStepsEveryLevelDownFromTheTable) {
  SetTable(5, {10, 0, 5});
  SetTable(6, {40, 20, 0});
  RunHeadless(InDir("."), [] {
    FadeOut();
    // The brightest level is 40 and the fade takes one pass more, just as FadeIn takes 64 for a
    // level of 63.
    EXPECT_EQ(Passes(), 41);
  });
  EXPECT_EQ(Dac(6), (Rgb{0, 0, 0}));
  struct Case {
    int pass;
    Rgb entry5;
    Rgb entry6;
  };
  // A level that has reached 0 stays there while the rest go on: entry 5's blue starts at 5 and is
  // 0 on pass 9, when its red is still 1.
  for (const Case& c : {Case{1, {9, 0, 4}, {39, 19, 0}}, Case{9, {1, 0, 0}, {31, 11, 0}},
                        Case{10, {0, 0, 0}, {30, 10, 0}}, Case{40, {0, 0, 0}, {0, 0, 0}}}) {
    EXPECT_EQ(DacAfterPass(FadeOut, c.pass, 5), c.entry5) << "pass " << c.pass;
    EXPECT_EQ(Dac(6), c.entry6) << "pass " << c.pass;
  }
}

TEST_F(Palette, TextRampFillsSixtyFourEntriesFromTheShift) {
  SetTable(186, {1, 1, 1});
  SetTable(251, {1, 1, 1});
  // The ramp covers entries shift + 32 to shift + 95, here 187 to 250, and its nth entry, counted
  // from 0, gets red n, green n / 2 rounded down and blue 0. The neighbours 186 and 251 are filled
  // beforehand to show that they are left alone.
  WriteTextRamp(155);
  EXPECT_EQ(Table(186), (Rgb{1, 1, 1}));
  EXPECT_EQ(Table(187), (Rgb{0, 0, 0}));
  EXPECT_EQ(Table(188), (Rgb{1, 0, 0}));
  EXPECT_EQ(Table(250), (Rgb{63, 31, 0}));
  EXPECT_EQ(Table(251), (Rgb{1, 1, 1}));
  WriteTextRamp(0);
  EXPECT_EQ(Table(32), (Rgb{0, 0, 0}));
  EXPECT_EQ(Table(95), (Rgb{63, 31, 0}));
  WriteTextRamp(160);
  EXPECT_EQ(Table(255), (Rgb{63, 31, 0}));
}

TEST_F(Palette, RampPastTheTableAndDacLevelsAbove63AreFatal) {
  struct Case {
    std::function<void()> call;
    std::string fatal;
  };
  // With a shift of 161 the ramp's last entry would be 161 + 95 = 256, one past the table's end at
  // 255.
  const std::vector<Case> cases = {
      {[] { WriteTextRamp(161); }, "Subscript out of range: PaletteTable"},
      {[] { SetDacEntry(3, 64, 0, 0); }, "Illegal function call: SetDacEntry"},
      {[] { SetDacEntry(3, 0, 0, -1); }, "Illegal function call: SetDacEntry"},
  };
  for (const Case& c : cases) {
    const GameRun run = RunHeadless(InDir("."), c.call);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(TraceEvents(run.trace, "fatal"), std::vector<std::string>{c.fatal});
  }
}

TEST_F(Palette, SetDacEntryWritesTheDacAlone) {
  RunHeadless(InDir("."), [] { SetDacEntry(3, 60, 0, 12); });
  EXPECT_EQ(Dac(3), (Rgb{60, 0, 12}));
  EXPECT_EQ(Table(3), (Rgb{0, 0, 0}));
}

}  // namespace
