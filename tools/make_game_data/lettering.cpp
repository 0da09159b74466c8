/*
 * Builds a glyph for each of the 256 character codes from font art and computed shapes, and paints
 * text with them. A shape is first an Ink, a grid of on and off cells, which Shade or Flat turns
 * into glyph values that get darker towards the foot. BuildGlyphs runs the sources in turn, marks
 * the codes it has drawn and gives the rest a placeholder. Letter and LetterLarge then read the
 * finished glyphs and paint on a canvas, one at normal size and the other enlarged.
 */
#include <algorithm>
#include "lettering.h"

#include <cmath>
#include <vector>

#include "art_source.h"

namespace {

using Ink = std::array<std::array<bool, 11>, 11>;  // [column][row]

// Any character but a dot is ink. Cells that fall outside the 11 x 11 grid are dropped, so
// oversized art is cut off.
Ink InkFromRows(const std::vector<std::string>& rows, int columnOffset) {
  Ink ink{};
  for (int row = 0; row < 11 && row < static_cast<int>(rows.size()); ++row) {
    for (int c = 0; c < static_cast<int>(rows[row].size()); ++c) {
      const int column = c + columnOffset;
      if (column >= 0 && column < 11 && rows[row][c] != '.') ink[column][row] = true;
    }
  }
  return ink;
}

// Rows 0 and 1 both get kInkTop; each row below loses 3 more, down to a floor of 62. Row 4, for
// example, gets kInkTop - 9 unless the floor is higher.
int InkValue(int row) { return std::max(62, std::min(kInkTop, kInkTop + 3 - 3 * row)); }

// Ink shaded from bright at the top to darker at the foot, with a drop shadow.
Glyph Shade(const Ink& ink) {
  Glyph glyph;
  for (int column = 0; column < 11; ++column) {
    for (int row = 0; row < 11; ++row) {
      if (ink[column][row]) {
        glyph.values[column][row] = InkValue(row);
      } else if (column > 0 && row > 0 && ink[column - 1][row - 1]) {
        glyph.values[column][row] = kShadow;
      }
    }
  }
  return glyph;
}

// Ink without a shadow, for the shapes that tile: blocks, shades and box drawing.
Glyph Flat(const Ink& ink) {
  Glyph glyph;
  for (int column = 0; column < 11; ++column) {
    for (int row = 0; row < 11; ++row) {
      // Tiles are 6 darker than letters in the same row.
      if (ink[column][row]) glyph.values[column][row] = InkValue(row) - 6;
    }
  }
  return glyph;
}

// Box drawing: the arms up, down, left and right, each 0 (none), 1 (single) or 2 (double).
// A glyph advances 9 pixels, so the tiles are columns 0..8 of the 11 x 11 grid.
Ink BoxDrawing(int up, int down, int left, int right) {
  Ink ink{};
  constexpr int kMidColumn = 4;
  constexpr int kMidRow = 5;
  // A double arm runs on both sides of the middle column, in columns 3 and 5, and leaves column 4
  // empty.
  auto vertical = [&](int arm, int fromRow, int toRow) {
    if (arm == 0) return;
    for (int row = fromRow; row <= toRow; ++row) {
      if (arm == 1) ink[kMidColumn][row] = true;
      else ink[kMidColumn - 1][row] = ink[kMidColumn + 1][row] = true;
    }
  };
  auto horizontal = [&](int arm, int fromColumn, int toColumn) {
    if (arm == 0) return;
    for (int column = fromColumn; column <= toColumn; ++column) {
      if (arm == 1) ink[column][kMidRow] = true;
      else ink[column][kMidRow - 1] = ink[column][kMidRow + 1] = true;
    }
  };
  // An arm with no opposite arm must run one cell past the middle to close the outer corner of a
  // double line. For code 187 (down and left, both double) the vertical lines start at row 4 and
  // the horizontal ones end at column 5, so they meet at column 5, row 4.
  const int reachV = std::max(left, right) == 2 ? 1 : 0;  // a double cross line the vertical arms meet
  const int reachH = std::max(up, down) == 2 ? 1 : 0;
  vertical(up, 0, kMidRow + reachV * (down == 0 ? 1 : 0));
  vertical(down, kMidRow - reachV * (up == 0 ? 1 : 0), 10);
  horizontal(left, 0, kMidColumn + reachH * (right == 0 ? 1 : 0));
  horizontal(right, kMidColumn - reachH * (left == 0 ? 1 : 0), 8);
  return ink;
}

struct BoxCode {
  int code, up, down, left, right;
};
constexpr BoxCode kBoxCodes[] = {
    {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {183, 0, 2, 1, 0}, {184, 0, 1, 2, 0},
    {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0}, {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0}, {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0},
    {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1}, {194, 0, 1, 1, 1}, {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1},
    {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2}, {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2},
    {203, 0, 2, 2, 2}, {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2}, {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1},
    {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1}, {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2}, {214, 0, 2, 0, 1},
    {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
};

// Shades 176..178 and blocks 219..223, tiling at the 9-pixel advance.
Ink Block(int code) {
  Ink ink{};
  for (int column = 0; column < 9; ++column) {
    for (int row = 0; row < 11; ++row) {
      bool on = false;
      switch (code) {
        // This lights every other cell in the even columns, shifted by one row from each such
        // column to the next. Code 178 is its exact inverse, and 177 is a chequerboard.
        case 176: on = column % 2 == 0 && row % 2 == (column / 2) % 2; break;
        case 177: on = (column + row) % 2 == 0; break;
        case 178: on = !(column % 2 == 0 && row % 2 == (column / 2) % 2); break;
        case 219: on = true; break;
        // The halves share no cell: 220 takes rows 6..10 and 223 rows 0..5, while 221 takes
        // columns 0..4 and 222 columns 5..8.
        case 220: on = row >= 6; break;
        case 221: on = column <= 4; break;
        case 222: on = column >= 5; break;
        default: on = row <= 5; break;  // 223
      }
      ink[column][row] = on;
    }
  }
  return ink;
}

struct AccentedCode {
  int code;
  char base;  // 'i' here stands for the dotless i
  const char* mark;
};
constexpr AccentedCode kAccentedCodes[] = {
    {128, 'C', "cedilla"},    {129, 'u', "diaeresis"}, {130, 'e', "acute"},      {131, 'a', "circumflex"},
    {132, 'a', "diaeresis"},  {133, 'a', "grave"},     {134, 'a', "ring"},       {135, 'c', "cedilla"},
    {136, 'e', "circumflex"}, {137, 'e', "diaeresis"}, {138, 'e', "grave"},      {139, 'i', "diaeresis"},
    {140, 'i', "circumflex"}, {141, 'i', "grave"},     {142, 'A', "diaeresis"},  {143, 'A', "ring"},
    {144, 'E', "acute"},      {147, 'o', "circumflex"}, {148, 'o', "diaeresis"}, {149, 'o', "grave"},
    {150, 'u', "circumflex"}, {151, 'u', "grave"},     {152, 'y', "diaeresis"},  {153, 'O', "diaeresis"},
    {154, 'U', "diaeresis"},  {160, 'a', "acute"},     {161, 'i', "acute"},      {162, 'o', "acute"},
    {163, 'u', "acute"},      {164, 'n', "tilde"},     {165, 'N', "tilde"},
};

// The result refers into font, so font must outlive it. Nothing is returned after ToolFailure, so
// this relies on that call not coming back.
const ArtBlock& FindAccent(const std::vector<ArtBlock>& font, const std::string& name) {
  for (const ArtBlock& block : font) {
    if (block.kind == "accent" && block.name == name) return block;
  }
  ToolFailure("no accent " + name);
}

// A letter with its mark: above a small letter, in the top row over a capital, or below for the cedilla.
Ink Accented(const AccentedCode& accented, const std::vector<ArtBlock>& font) {
  Ink ink = InkFromRows(FindArt(font, "glyph", static_cast<unsigned char>(accented.base)).rows, 1);
  const bool capital = accented.base >= 'A' && accented.base <= 'Z';
  if (accented.base == 'i') {
    // Clearing row 1 before the mark is added is what removes the dot.
    for (int column = 0; column < 11; ++column) ink[column][1] = false;
  }
  const std::vector<std::string>& mark = FindAccent(font, accented.mark).rows;
  const int height = static_cast<int>(mark.size());
  // The last row of the mark lands in row 2, just above a small letter: a mark two rows high fills
  // rows 1 and 2. More than three rows would start above the grid.
  int first = 3 - height;
  int skip = 0;
  // The cedilla is tested before the capitals, because code 128 is a capital C whose mark still
  // belongs below. From row 9 there is room for two rows.
  if (std::string(accented.mark) == "cedilla") {
    first = 9;
  } else if (capital) {
    first = 0;
    skip = height - 1;  // only the mark's last row fits above a capital
  }
  for (int r = skip; r < height; ++r) {
    for (int c = 0; c < static_cast<int>(mark[r].size()); ++c) {
      // This write has no bounds check, unlike InkFromRows, so the marks in the art must fit the
      // grid.
      if (mark[r][c] != '.') ink[c + 1][first + r - skip] = true;
    }
  }
  return ink;
}

// The inverted punctuation of code page 437: the upright sign turned round.
Ink TurnedRound(const Ink& upright) {
  Ink ink{};
  for (int column = 1; column <= 6; ++column) {
    // A half turn within columns 1..6 and rows 1..8: the cell at (1,1) takes its ink from (6,8).
    // Ink outside that window is lost.
    for (int row = 1; row <= 8; ++row) ink[column][row] = upright[7 - column][9 - row];
  }
  return ink;
}



// A box with the code in hex, for codes that have no picture of their own.
Ink Placeholder(int code, const std::vector<ArtBlock>& tiny) {
  Ink ink{};
  for (int i = 1; i <= 9; ++i) ink[i][1] = ink[i][9] = true;
  ink[1][2] = ink[9][2] = ink[1][8] = ink[9][8] = true;
  // The high digit goes in columns 2..4 and the low one in 6..8, both in rows 3..7. Code 255 shows
  // as 15 and 15, the hex digits FF. The digit art needs at least five rows of three characters.
  const int digits[2] = {code / 16, code % 16};
  for (int d = 0; d < 2; ++d) {
    const ArtBlock& block = FindArt(tiny, "hex", digits[d]);
    for (int row = 0; row < 5; ++row) {
      for (int c = 0; c < 3; ++c) {
        if (block.rows[row][c] != '.') ink[2 + 4 * d + c][3 + row] = true;
      }
    }
  }
  return ink;
}

}  // namespace

// The glyph value itself serves as the palette index, which suits palettes holding the text ramp
// at shift 0.
int TextRampPaint(int value) { return value; }

GlyphSet BuildGlyphs(const std::string& artDir) {
  const std::vector<ArtBlock> font = ReadArt(artDir + "/font.txt");
  const std::vector<ArtBlock> tiny = ReadArt(artDir + "/tiny_hex.txt");
  GlyphSet glyphs;
  std::array<bool, 256> drawn{};
  for (const ArtBlock& block : font) {
    // The range check keeps a bad number in the art from indexing outside the glyph arrays.
    if (block.kind != "glyph" || block.number < 0 || block.number > 255) continue;
    glyphs[block.number] = Shade(InkFromRows(block.rows, 1));
    drawn[block.number] = true;
  }
  // The computed shapes come after the font art, so they replace any font glyph with the same
  // code.
  for (const BoxCode& box : kBoxCodes) {
    glyphs[box.code] = Flat(BoxDrawing(box.up, box.down, box.left, box.right));
    drawn[box.code] = true;
  }
  for (int code : {176, 177, 178, 219, 220, 221, 222, 223}) {
    glyphs[code] = Flat(Block(code));
    drawn[code] = true;
  }
  for (const AccentedCode& accented : kAccentedCodes) {
    // The accented letter is rebuilt from the font rows, not from the finished glyph, so that
    // letter and mark are shaded together.
    glyphs[accented.code] = Shade(Accented(accented, font));
    drawn[accented.code] = true;
  }
  glyphs[168] = Shade(TurnedRound(InkFromRows(FindArt(font, "glyph", '?').rows, 1)));
  glyphs[173] = Shade(TurnedRound(InkFromRows(FindArt(font, "glyph", '!').rows, 1)));
  drawn[168] = drawn[173] = true;
  // the rest (NUL and 255, which show nothing in code page 437) get a box with their code
  for (int code = 0; code < 256; ++code) {
    // This must come last, once the drawn flags are complete.
    if (!drawn[code]) glyphs[code] = Shade(Placeholder(code, tiny));
  }
  return glyphs;
}

std::string GlyphFileText(const Glyph& glyph) {
  std::string text;
  // The text runs column by column: 11 lines, each with the 11 values of one column from top to
  // bottom.
  for (int column = 0; column < 11; ++column) {
    for (int row = 0; row < 11; ++row) {
      text += std::to_string(glyph.values[column][row]);
      text += row < 10 ? "," : "\r\n";
    }
  }
  return text;
}

void Letter(Canvas& canvas, const GlyphSet& glyphs, const std::string& text, int x, int y, const Paint& paint,
            int advance) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    // char may be signed, so without the cast codes above 127 could become negative indices.
    const Glyph& glyph = glyphs[static_cast<unsigned char>(text[k])];
    for (int column = 0; column < 11; ++column) {
      for (int row = 0; row < 11; ++row) {
        const int value = glyph.values[column][row];
        // Values up to 32 are skipped and leave the canvas as it was, so a glyph's empty cells do
        // not erase a neighbour whose grid it overlaps.
        if (value > 32) canvas.Set(x + advance * static_cast<int>(k) + column + 1, y + row + 1, paint(value));
      }
    }
  }
}

void LetterAtCell(Canvas& canvas, const GlyphSet& glyphs, const std::string& text, double column, double row,
                  const Paint& paint) {
  // Cells are 9 pixels wide and 11 high, and fractions are allowed: column 2.5 gives 22.5, floored
  // to 22.
  Letter(canvas, glyphs, text, static_cast<int>(std::floor(9 * column)), static_cast<int>(std::floor(11 * row)), paint);
}

int TextWidth(const std::string& text, int advance) {
  // The last letter counts as 8 pixels instead of a full advance: three letters at advance 9 are
  // 26 wide.
  return text.empty() ? 0 : advance * (static_cast<int>(text.size()) - 1) + 8;
}

int CentredLargeLeft(const std::string& text, int scale) {
  // The pitch of 8 cells must match LetterLarge. Ten letters at scale 3 are 243 wide and start at
  // 38; text wider than the picture gives a negative left edge.
  return (kWidth - (8 * static_cast<int>(text.size()) + 1) * scale) / 2;
}

void LetterLarge(Canvas& canvas, const GlyphSet& glyphs, const std::string& text, int x, int y, int scale,
                 const std::function<int(int glyphRow, int subRow)>& ink, int shadow) {
  // The first pass lays down the shadows of the whole text and the second the ink, so no letter's
  // shadow covers its neighbour.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t k = 0; k < text.size(); ++k) {
      const Glyph& glyph = glyphs[static_cast<unsigned char>(text[k])];
      for (int column = 0; column < 11; ++column) {
        for (int row = 0; row < 11; ++row) {
          // The glyph's own shadow cells are left out, because the first pass makes a shadow from
          // the ink.
          if (glyph.values[column][row] <= kShadow) continue;
          const int left = x + (static_cast<int>(k) * 8 + column) * scale;
          const int top = y + row * scale;
          for (int sy = 0; sy < scale; ++sy) {
            for (int sx = 0; sx < scale; ++sx) {
              if (pass == 0) {
                // The offset grows with the scale: at scale 3 the shadow lies 2 pixels right and
                // down.
                canvas.Set(left + sx + scale / 2 + 1, top + sy + scale / 2 + 1, shadow);
              } else {
                // Passing the pixel row within the cell lets the colour change more finely than
                // once a glyph row.
                canvas.Set(left + sx, top + sy, ink(row, sy));
              }
            }
          }
        }
      }
    }
  }
}
