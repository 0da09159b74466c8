#include <algorithm>
#include "lettering.h"

#include <cmath>
#include <vector>

#include "art_source.h"

namespace {

using Ink = std::array<std::array<bool, 11>, 11>;  // [column][row]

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

// Ink shaded from bright at the top to darker at the foot, with a drop shadow.
Glyph Shade(const Ink& ink) {
  Glyph glyph;
  for (int column = 0; column < 11; ++column) {
    for (int row = 0; row < 11; ++row) {
      if (ink[column][row]) {
        glyph.values[column][row] = std::max(62, std::min(kInkTop, kInkTop + 3 - 3 * row));
      } else if (column > 0 && row > 0 && ink[column - 1][row - 1]) {
        glyph.values[column][row] = kShadow;
      }
    }
  }
  return glyph;
}

// A box with the code in hex, for codes that have no picture of their own.
Ink Placeholder(int code, const std::vector<ArtBlock>& tiny) {
  Ink ink{};
  for (int i = 1; i <= 9; ++i) ink[i][1] = ink[i][9] = true;
  ink[1][2] = ink[9][2] = ink[1][8] = ink[9][8] = true;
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

int TextRampPaint(int value) { return value; }

GlyphSet BuildGlyphs(const std::string& artDir) {
  const std::vector<ArtBlock> font = ReadArt(artDir + "/font.txt");
  const std::vector<ArtBlock> tiny = ReadArt(artDir + "/tiny_hex.txt");
  GlyphSet glyphs;
  std::array<bool, 256> drawn{};
  for (const ArtBlock& block : font) {
    if (block.kind != "glyph" || block.number < 0 || block.number > 255) continue;
    glyphs[block.number] = Shade(InkFromRows(block.rows, 1));
    drawn[block.number] = true;
  }
  for (int code = 0; code < 256; ++code) {
    if (!drawn[code]) glyphs[code] = Shade(Placeholder(code, tiny));
  }
  return glyphs;
}

std::string GlyphFileText(const Glyph& glyph) {
  std::string text;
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
    const Glyph& glyph = glyphs[static_cast<unsigned char>(text[k])];
    for (int column = 0; column < 11; ++column) {
      for (int row = 0; row < 11; ++row) {
        const int value = glyph.values[column][row];
        if (value > 32) canvas.Set(x + advance * static_cast<int>(k) + column + 1, y + row + 1, paint(value));
      }
    }
  }
}

void LetterAtCell(Canvas& canvas, const GlyphSet& glyphs, const std::string& text, double column, double row,
                  const Paint& paint) {
  Letter(canvas, glyphs, text, static_cast<int>(std::floor(9 * column)), static_cast<int>(std::floor(11 * row)), paint);
}

int TextWidth(const std::string& text, int advance) {
  return text.empty() ? 0 : advance * (static_cast<int>(text.size()) - 1) + 8;
}

int CentredLargeLeft(const std::string& text, int scale) {
  return (kWidth - (8 * static_cast<int>(text.size()) + 1) * scale) / 2;
}

void LetterLarge(Canvas& canvas, const GlyphSet& glyphs, const std::string& text, int x, int y, int scale,
                 const std::function<int(int glyphRow, int subRow)>& ink, int shadow) {
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t k = 0; k < text.size(); ++k) {
      const Glyph& glyph = glyphs[static_cast<unsigned char>(text[k])];
      for (int column = 0; column < 11; ++column) {
        for (int row = 0; row < 11; ++row) {
          if (glyph.values[column][row] <= kShadow) continue;
          const int left = x + (static_cast<int>(k) * 8 + column) * scale;
          const int top = y + row * scale;
          for (int sy = 0; sy < scale; ++sy) {
            for (int sx = 0; sx < scale; ++sx) {
              if (pass == 0) {
                canvas.Set(left + sx + scale / 2 + 1, top + sy + scale / 2 + 1, shadow);
              } else {
                canvas.Set(left + sx, top + sy, ink(row, sy));
              }
            }
          }
        }
      }
    }
  }
}
