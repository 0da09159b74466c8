/*
 * Checks how text is drawn from glyph files onto a surface: position, transparency, colour shift,
 * overlap and file names. Each test starts with a cleared game state and a fresh game directory,
 * writes the few glyphs it needs over the supplied ones, draws in a headless run and then examines
 * the surface, the trace or the palette table. The surface belongs to the fixture and keeps its
 * pixels between draws, so tests that draw repeatedly fill it first.
 */
#include "media/glyph_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "support/game_fixture.h"

namespace {

using Pixels = std::map<std::pair<int, int>, int>;  // glyph (column, row) -> value; the rest 0

// A glyph file: 121 numbers, column by column, each column from the top.
std::string GlyphFile(const Pixels& pixels, int count = 121) {
  std::string text;
  for (int n = 0; n < count; ++n) {
    // Counts from 0 while glyph positions start at 1: n = 12 is column 2, row 2. A count below 121
    // cuts the file short at the bottom of the last column.
    const auto found = pixels.find({n / 11 + 1, n % 11 + 1});
    text += std::to_string(found == pixels.end() ? 0 : found->second) + (n % 11 == 10 ? "\n" : ",");
  }
  return text;
}

int At(const Surface& surface, int x, int y) { return surface[static_cast<std::size_t>(320 * y + x)]; }

int DrawnPixels(const Surface& surface) {
  int drawn = 0;
  for (int i = 0; i < 64000; ++i) drawn += surface[static_cast<std::size_t>(i)] != 0;
  return drawn;
}

class GlyphText : public ::testing::Test {
 protected:
  void SetUp() override {
    game = GameState{};
    dir_ = MakeGameDir();
    surface_ = std::make_unique<Surface>();
  }

  void Glyph(const std::string& code, const Pixels& pixels, int count = 121) {
    WriteGameFile(dir_, "textpics/" + code + ".arr", GlyphFile(pixels, count));
  }

  // Returns the run so that a test can look at its status and trace, since a fatal error inside
  // the drawing does not fail the test by itself.
  GameRun Draw(const std::string& text, float column, float row, int shift) {
    platform::headless::Options options;
    options.dir = dir_;
    return RunHeadless(options, [&] { DrawGlyphText(text, column, row, *surface_, shift); });
  }

  std::string dir_;
  std::unique_ptr<Surface> surface_;
};

TEST_F(GlyphText, CellPositionsAreFlooredAsAWhole) {
  Glyph("065", {{{1, 1}, 40}});
  struct Case {
    float column, row;
    int x, y;
  };
  // The pixel is floor(9 * column) + 1 across and floor(11 * row) + 1 down. Column 1.5 gives 13.5,
  // so 14; flooring the column first would give 10. Row 0.5 gives 5.5, so 6.
  for (const Case& c : {Case{1, 1, 10, 12}, Case{0, 0, 1, 1}, Case{1.5f, 0, 14, 1}, Case{2, 0.5f, 19, 6}}) {
    surface_->fill(0);
    const GameRun run = Draw("A", c.column, c.row, 0);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(At(*surface_, c.x, c.y), 40) << c.column << ", " << c.row;
    EXPECT_EQ(DrawnPixels(*surface_), 1) << c.column << ", " << c.row;
  }
}

// Positions far off the screen stay off it: no wrap of the pixel position back into view.
TEST_F(GlyphText, CellsFarOffTheScreenDrawNothing) {
  Glyph("065", {{{1, 1}, 40}, {{5, 5}, 40}, {{11, 11}, 40}});
  struct Case {
    float column, row;
  };
  // 9 x 477,218,592 is 2^32 in single precision.
  for (const Case& c : {Case{477218592.0f, 0}, Case{0, 390451584.0f}, Case{1e30f, 0}, Case{0, -1e30f}}) {
    surface_->fill(0);
    const GameRun run = Draw("A", c.column, c.row, 0);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(DrawnPixels(*surface_), 0) << c.column << ", " << c.row;
  }
}

TEST_F(GlyphText, ValuesAbove32AreDrawnShiftedInTheirLowEightBits) {
  Glyph("065", {{{1, 1}, 32}, {{1, 2}, 33}, {{2, 1}, 95}, {{11, 11}, 250}});
  struct Case {
    int shift;
    int at12, at21, at1111;
  };
  // With shift 155 the value 250 becomes 405, of which the low eight bits, 149, are drawn.
  for (const Case& c : {Case{0, 33, 95, 250}, Case{1, 34, 96, 251}, Case{155, 188, 250, 405 & 255}}) {
    // A nonzero background tells an untouched pixel from one overwritten with 0.
    surface_->fill(7);
    Draw("A", 0, 0, c.shift);
    EXPECT_EQ(At(*surface_, 1, 1), 7) << "32 is transparent";
    EXPECT_EQ(At(*surface_, 1, 2), c.at12) << c.shift;
    EXPECT_EQ(At(*surface_, 2, 1), c.at21) << c.shift;
    EXPECT_EQ(At(*surface_, 11, 11), c.at1111) << c.shift;
  }
}

TEST_F(GlyphText, EachCharacterReadsItsFileAnewAndOverlapsOnlyWhereDrawn) {
  // Glyphs are 11 pixels wide but cells only 9 apart, so the first two columns of the second glyph
  // fall on the last two of the first.
  Glyph("065", {{{1, 1}, 40}, {{10, 1}, 50}, {{11, 2}, 60}});
  const GameRun run = Draw("AA", 0, 0, 0);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(TraceEvents(run.trace, "read"), (std::vector<std::string>{"textpics/065.arr", "textpics/065.arr"}));
  EXPECT_EQ(At(*surface_, 1, 1), 40);
  EXPECT_EQ(At(*surface_, 10, 1), 40) << "the second glyph's pixel (1, 1) covers the first's (10, 1)";
  EXPECT_EQ(At(*surface_, 11, 2), 60) << "its transparent pixel (2, 2) keeps the first's (11, 2)";
  EXPECT_EQ(At(*surface_, 19, 1), 50);
  EXPECT_EQ(At(*surface_, 20, 2), 60);
}

TEST_F(GlyphText, FileNamesAreTheCodeInThreeDigits) {
  for (const char* code : {"000", "007", "032", "175", "255"}) Glyph(code, {});
  // The length is given because the text begins with a zero character. The codes 175 and 255 would
  // turn negative as signed characters and so name the wrong file.
  const GameRun run = Draw(std::string("\0\x07 \xAF\xFF", 5), 0, 0, 0);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(TraceEvents(run.trace, "read"), (std::vector<std::string>{"textpics/000.arr", "textpics/007.arr",
                                                                      "textpics/032.arr", "textpics/175.arr",
                                                                      "textpics/255.arr"}));
}

TEST_F(GlyphText, EmptyTextWithoutShiftChangesNothing) {
  // Entry 32 is where a ramp with shift 0 would begin, so the 9 would be lost if one were written.
  game.PaletteTable[1][32] = 9;
  const GameRun run = Draw("", 3, 3, 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(TraceEvents(run.trace, "read").empty());
  EXPECT_EQ(DrawnPixels(*surface_), 0);
  EXPECT_EQ(game.PaletteTable[1][32], 9);
}

TEST_F(GlyphText, AShiftWritesItsRampIntoTheTableButNotTheDac) {
  Glyph("080", {{{1, 1}, 40}});
  const GameRun run = Draw("P", 15, 10, 155);
  ASSERT_EQ(run.status, 0);
  for (int component = 1; component <= 3; ++component) EXPECT_EQ(game.PaletteTable[component][187], 0);
  EXPECT_EQ(game.PaletteTable[1][250], 63);
  EXPECT_EQ(game.PaletteTable[2][250], 31);
  EXPECT_EQ(game.PaletteTable[3][250], 0);
  // Starting from 9 makes the check fail if ReadDac leaves the variables alone, since the sum
  // would then be 27.
  std::uint8_t red = 9, green = 9, blue = 9;
  platform::ReadDac(250, red, green, blue);
  EXPECT_EQ(red + green + blue, 0);
}

TEST_F(GlyphText, MissingOrShortGlyphFilesAreFatal) {
  Glyph("066", {}, 120);
  // The supplied game directory already has a file for this code, so it must be removed to make it
  // missing.
  std::filesystem::remove(std::filesystem::path(dir_) / "textpics/001.arr");
  struct Case {
    std::string text;
    std::string fatal;
  };
  for (const Case& c : {Case{"\x01", "File not found: textpics\\001.arr"},
                        Case{"B", "Input past end of file: textpics\\066.arr"}}) {
    const GameRun run = Draw(c.text, 0, 0, 0);
    EXPECT_EQ(run.status, 1) << c.text;
    EXPECT_EQ(TraceEvents(run.trace, "fatal"), std::vector<std::string>{c.fatal});
  }
}

}  // namespace
