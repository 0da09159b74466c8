/*
 * Checks the drawing routines by their effect on pixels: single points, lines, boxes, circles,
 * copied blocks and text. Tests of plain pixels use a surface of their own, while the others share
 * the global video memory and the text cursor, so they clear or fill the screen and place the
 * cursor first. Calls that must fail run inside RunHeadless, which reports the failure as a status
 * and a trace event that the test can compare.
 */
#include "media/surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "media/adapter_font.h"
#include "support/game_fixture.h"

namespace {

std::size_t Index(int x, int y) { return static_cast<std::size_t>(320 * y + x); }

// Counts the 64,000 visible bytes, 320 x 200; the surface goes on past them. The colour is cut to
// a byte, as on the screen.
int CountScreen(int colour) {
  const Surface& screen = VideoMemory();
  return static_cast<int>(std::count(screen.begin(), screen.begin() + 64000, static_cast<std::uint8_t>(colour)));
}

// Checks that text cell (row, column) shows glyph code in colour ink on black.
void ExpectCell(int row, int column, unsigned char code, int ink) {
  // Rows and columns count from 1, so cell (3, 5) has its top left pixel at x = 32, y = 16. The
  // highest bit of a glyph's row is its leftmost pixel. The unset pixels are checked too: a cell
  // is drawn with its black background.
  const AdapterGlyph& glyph = AdapterFontGlyph(code);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool set = (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
      const int px = (column - 1) * 8 + x;
      const int py = (row - 1) * 8 + y;
      ASSERT_EQ(ScreenReadPoint(px, py), set ? ink : 0) << "cell " << row << "," << column << " at " << x << "," << y;
    }
  }
}

// Column 0 and row 0 are outside: x runs from 1 to 319 and y from 1 to 199.
TEST(SurfacesPixels, PlotPixelWritesOnlyInsideTheStrictWindow) {
  struct Case {
    int x, y;
    bool written;
  };
  // Some points outside would still give an offset within the surface, such as (-320, 6) at 1,600
  // and (640, 2) at 1,280. They show that x and y are tested themselves, not just the sum.
  const Case cases[] = {{0, 10, false},  {10, 0, false},  {1, 1, true},     {319, 199, true},
                        {320, 5, false}, {5, 200, false}, {-1, 5, false},   {319, 0, false},
                        {1, 199, true},  {0, 0, false},   {-320, 6, false}, {640, 2, false}};
  for (const Case& c : cases) {
    auto surface = std::make_unique<Surface>();
    surface->fill(7);
    PlotPixel(*surface, 0, c.x, c.y, 9);
    // Counting the changed bytes over the whole surface also catches a write that landed in the
    // wrong place.
    const auto changed = std::count_if(surface->begin(), surface->end(), [](std::uint8_t b) { return b != 7; });
    if (c.written) {
      EXPECT_EQ(changed, 1) << c.x << "," << c.y;
      EXPECT_EQ((*surface)[Index(c.x, c.y)], 9) << c.x << "," << c.y;
    } else {
      EXPECT_EQ(changed, 0) << c.x << "," << c.y;
    }
  }
}

TEST(SurfacesPixels, ColourLowByteReadBackAndWindowWrap) {
  auto surface = std::make_unique<Surface>();
  surface->fill(200);
  // 300 keeps its low byte, 300 - 256 = 44, and -1 below becomes 255.
  PlotPixel(*surface, 0, 10, 20, 300);
  EXPECT_EQ((*surface)[Index(10, 20)], 44);
  EXPECT_EQ(ReadPixel(*surface, 0, 10, 20), 44);
  PlotPixel(*surface, 0, 11, 20, -1);
  EXPECT_EQ(ReadPixel(*surface, 0, 11, 20), 255);
  // Outside the window the read is 0 although the byte is not.
  EXPECT_EQ(ReadPixel(*surface, 0, 0, 0), 0);
  EXPECT_EQ(ReadPixel(*surface, 0, 5, 200), 0);
  // origin + 320 * y + x wraps modulo 65,536 inside the surface.
  PlotPixel(*surface, 65000, 1, 199, 3);
  // 65,000 + 63,680 + 1 is 128,681, which wraps to 63,145.
  EXPECT_EQ((*surface)[(65000 + 320 * 199 + 1) % 65536], 3);
  EXPECT_EQ(ReadPixel(*surface, 65000, 1, 199), 3);
}

// Unlike PlotPixel's window, the screen includes row 0 and column 0, and a read outside it gives
// -1, not 0.
TEST(SurfacesScreen, ClearScreenPointAndReadPoint) {
  VideoMemory().fill(5);
  ClearScreen();
  EXPECT_EQ(CountScreen(0), 64000);
  ScreenPoint(0, 0, 300);
  ScreenPoint(319, 199, 8);
  ScreenPoint(320, 0, 9);
  ScreenPoint(-1, 0, 9);
  ScreenPoint(0, 200, 9);
  EXPECT_EQ(ScreenReadPoint(0, 0), 44);
  EXPECT_EQ(ScreenReadPoint(319, 199), 8);
  // Without its own check of x, the point (320, 0) would have appeared at (0, 1), the start of the
  // next row.
  EXPECT_EQ(CountScreen(9), 0);
  for (auto [x, y] : {std::pair{-1, 0}, {320, 0}, {0, -1}, {0, 200}}) EXPECT_EQ(ScreenReadPoint(x, y), -1);
}

TEST(SurfacesScreen, LineIncludesBothEndsInEitherDirection) {
  // A shallow line, the same line backwards, a vertical one and a steep one. The first has 11
  // pixels for its 10 steps across, the last 41 for its 40 steps down.
  for (auto [x1, y1, x2, y2] : {std::tuple{10, 10, 20, 15}, {20, 15, 10, 10}, {30, 5, 30, 50}, {5, 60, 40, 100}}) {
    ClearScreen();
    ScreenLine(x1, y1, x2, y2, 12, 0);
    EXPECT_EQ(ScreenReadPoint(x1, y1), 12);
    EXPECT_EQ(ScreenReadPoint(x2, y2), 12);
    // A solid line has one pixel for each step along its longer axis.
    EXPECT_EQ(CountScreen(12), std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1);
  }
}

TEST(SurfacesScreen, BoxOutlineFilledBoxAndClipping) {
  ClearScreen();
  // The corners come in reverse order. The box is 5 wide and 4 high, so its outline has 2 * 5 + 2
  // * 4 - 4 = 14 pixels, the corners counted once.
  ScreenLine(9, 8, 5, 5, 3, 1);
  EXPECT_EQ(CountScreen(3), 14);
  EXPECT_EQ(ScreenReadPoint(5, 5), 3);
  EXPECT_EQ(ScreenReadPoint(9, 8), 3);
  EXPECT_EQ(ScreenReadPoint(7, 6), 0);
  // Filled, the same box covers 5 * 4 = 20 pixels, its earlier outline included.
  ScreenLine(5, 5, 9, 8, 4, 2);
  EXPECT_EQ(CountScreen(4), 20);

  ClearScreen();
  // What is left after clipping is 0 to 2 both ways, 9 pixels. The line below keeps one full row
  // of 320, and the last box two rows, 640.
  ScreenLine(-5, -5, 2, 2, 6, 2);
  EXPECT_EQ(CountScreen(6), 9);
  ScreenLine(-100, 100, 500, 100, 7, 0);
  EXPECT_EQ(CountScreen(7), 320);
  ScreenLine(0, 198, 320, 200, 8, 2);
  EXPECT_EQ(CountScreen(8), 640);
}

TEST(SurfacesScreen, CircleVerticalRadiusFollowsTheAspect) {
  struct Case {
    int radius, vertical;
  };
  // The vertical radii fit five sixths of the radius, rounded to the nearest: 40 gives 33.3 and so
  // 33, 5 gives 4.2 and so 4.
  for (const Case c : {Case{5, 4}, Case{0, 0}, Case{1, 1}, Case{40, 33}}) {
    ClearScreen();
    ScreenCircle(160, 100, c.radius, 9);
    // The bounds start inside out, so the first pixel found sets all four, and a circle that drew
    // nothing fails the checks below.
    int left = 320, right = -1, top = 200, bottom = -1;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (ScreenReadPoint(x, y) != 9) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        EXPECT_EQ(ScreenReadPoint(320 - x, y), 9) << "mirror of " << x << "," << y;
        EXPECT_EQ(ScreenReadPoint(x, 200 - y), 9) << "mirror of " << x << "," << y;
      }
    }
    EXPECT_EQ(left, 160 - c.radius) << c.radius;
    EXPECT_EQ(right, 160 + c.radius) << c.radius;
    EXPECT_EQ(top, 100 - c.vertical) << c.radius;
    EXPECT_EQ(bottom, 100 + c.vertical) << c.radius;
    // The circle is an outline, so its centre stays black except at radius 0, where the centre is
    // the whole circle.
    EXPECT_EQ(ScreenReadPoint(160, 100), c.radius == 0 ? 9 : 0);
  }
  ClearScreen();
  // Runs off the left and bottom edges; the rightmost point, 2 + 5, and the top one, 197 - 4, must
  // still be drawn.
  ScreenCircle(2, 197, 5, 9);
  EXPECT_EQ(ScreenReadPoint(7, 197), 9);
  EXPECT_EQ(ScreenReadPoint(2, 193), 9);
}

TEST(SurfacesBlocks, GetAndPutBlockCopyEveryPixelIncludingBlack) {
  ClearScreen();
  for (int y = 10; y <= 14; ++y) {
    // A third of the pixels are black on purpose: a copy that treated black as transparent would
    // leave the 99 of the later fill there.
    for (int x = 20; x <= 22; ++x) ScreenPoint(x, y, (x + y) % 3 == 0 ? 0 : x * y);
  }
  BlockBuffer buffer(4 + 15);
  // The corners are given bottom right first, yet the block must start with the top left pixel.
  GetBlock(22, 14, 20, 10, buffer);
  // The header holds the width in bits, 3 * 8 = 24, and then the height in rows, each low byte
  // first. Pixels follow from byte 4, row by row.
  EXPECT_EQ(buffer[0] | buffer[1] << 8, 24);
  EXPECT_EQ(buffer[2] | buffer[3] << 8, 5);
  EXPECT_EQ(buffer[4], ScreenReadPoint(20, 10));
  EXPECT_EQ(buffer[4 + 3], ScreenReadPoint(20, 11));

  VideoMemory().fill(99);
  // The last place where a 3 x 5 block fits: 317 + 3 = 320 and 195 + 5 = 200.
  PutBlock(317, 195, buffer);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(ScreenReadPoint(317 + x, 195 + y), buffer[4 + 3 * y + x]);
  }
  EXPECT_EQ(ScreenReadPoint(316, 195), 99);
  EXPECT_EQ(ScreenReadPoint(317, 194), 99);
  EXPECT_EQ(CountScreen(99), 64000 - 15);
}

// A 3 x 5 block header in a buffer of the given size.
BlockBuffer ThreeByFive(std::size_t bytes) {
  BlockBuffer buffer(bytes);
  buffer[0] = 24;
  buffer[2] = 5;
  return buffer;
}

// Lets a lambda without captures, which a plain function pointer can hold, read into a buffer of a
// chosen size.
void GetInto(std::size_t bytes, int x1, int y1, int x2, int y2) {
  BlockBuffer buffer(bytes);
  GetBlock(x1, y1, x2, y2, buffer);
}

TEST(SurfacesBlocks, RectanglesThatDoNotFitAreIllegal) {
  struct Case {
    const char* name;
    void (*call)();
  };
  // Each case is just out of bounds: 318 + 3 = 321, 196 + 5 = 201, and 18 bytes where the block
  // takes 4 + 15 = 19. The last two have ample buffers, so the position alone is at fault.
  const Case cases[] = {
      {"put past right edge", [] { PutBlock(318, 0, ThreeByFive(19)); }},
      {"put past bottom edge", [] { PutBlock(0, 196, ThreeByFive(19)); }},
      {"put at negative x", [] { PutBlock(-1, 0, ThreeByFive(19)); }},
      {"put from a short buffer", [] { PutBlock(0, 0, ThreeByFive(18)); }},
      {"get into a small buffer", [] { GetInto(4 + 14, 0, 0, 2, 4); }},
      {"get off the screen", [] { GetInto(1000, 315, 0, 320, 3); }},
      {"get above the screen", [] { GetInto(1000, 0, -1, 3, 3); }},
  };
  for (const Case& c : cases) {
    const GameRun run = RunHeadless({}, c.call);
    EXPECT_EQ(run.status, 1) << c.name;
    const auto fatal = TraceEvents(run.trace, "fatal");
    ASSERT_EQ(fatal.size(), 1u) << c.name;
    EXPECT_EQ(fatal[0].rfind("Illegal function call", 0), 0u) << c.name << ": " << fatal[0];
  }
}

TEST(SurfacesText, PrintTextDrawsWholeCellsAndMovesToTheNextRow) {
  VideoMemory().fill(99);
  SetTextCursor(3, 5);
  SetTextColour(300);
  PrintText("Ab");
  ExpectCell(3, 5, 'A', 44);
  ExpectCell(3, 6, 'b', 44);
  // The pixels next to the two cells, x = 48 on the right and x = 31 on the left, must keep the
  // fill.
  EXPECT_EQ(ScreenReadPoint(48, 16), 99);
  EXPECT_EQ(ScreenReadPoint(31, 16), 99);
  SetTextColour(7);
  PrintText("C");
  ExpectCell(4, 1, 'C', 7);
}

TEST(SurfacesText, TextPastColumnFortyContinuesOnTheNextRow) {
  ClearScreen();
  SetTextColour(5);
  SetTextCursor(1, 39);
  PrintText("ABC");
  ExpectCell(1, 39, 'A', 5);
  ExpectCell(1, 40, 'B', 5);
  ExpectCell(2, 1, 'C', 5);
  // C had wrapped to row 2, and the end of that print moved on to row 3.
  PrintText("D");
  ExpectCell(3, 1, 'D', 5);
  // Filling a row exactly does not leave an empty row behind it.
  SetTextCursor(5, 1);
  PrintText(std::string(40, 'x'));
  PrintText("E");
  ExpectCell(6, 1, 'E', 5);
}

// The scroll comes at the end of the print, when the cursor would move to row 26. Z is drawn on
// row 25 and is at once found on row 24, above an empty last row.
TEST(SurfacesText, ANewRowPastTheLastScrollsTheScreenUp) {
  ClearScreen();
  ScreenPoint(3, 8, 77);    // text row 2
  ScreenPoint(3, 199, 78);  // text row 25
  SetTextColour(6);
  SetTextCursor(25, 1);
  PrintText("Z");
  // Everything moves up by one text row, 8 pixels, so the point from y = 8 is now at y = 0.
  EXPECT_EQ(ScreenReadPoint(3, 0), 77);
  ExpectCell(24, 1, 'Z', 6);
  for (int y = 192; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(ScreenReadPoint(x, y), 0) << x << "," << y;
  }
  // The cursor stayed on row 25, so the second print is drawn there and scrolls again, taking Z up
  // to row 23.
  PrintText("Y");
  ExpectCell(24, 1, 'Y', 6);
  ExpectCell(23, 1, 'Z', 6);
}

TEST(SurfacesText, ClearScreenHomesTheCursor) {
  SetTextCursor(10, 10);
  ClearScreen();
  SetTextColour(4);
  PrintText("Q");
  ExpectCell(1, 1, 'Q', 4);
}

}  // namespace
