#pragma once
// The game's 11 x 11 glyphs: built from the font art (and composed for the
// accented letters, box drawing and shades), written as the glyph files, and
// used to letter the pictures.

#include <array>
#include <functional>
#include <string>

#include "canvas.h"

// values[column][row], columns and rows 0..10 for glyph columns and rows 1..11;
// 0 is transparent, 33..95 are levels of the text ramp.
struct Glyph {
  std::array<std::array<int, 11>, 11> values{};
};
using GlyphSet = std::array<Glyph, 256>;

inline constexpr int kInkTop = 95;
inline constexpr int kShadow = 36;

GlyphSet BuildGlyphs(const std::string& artDir);

// The glyph file: 121 numbers, column by column, each column from the top.
std::string GlyphFileText(const Glyph& glyph);

// How a glyph value is painted into a picture; the identity suits the standard palette.
using Paint = std::function<int(int value)>;
int TextRampPaint(int value);

// Letters text with glyph k's pixel (i, j) at (x + 9 (k - 1) + i, y + j) when advance is 9.
void Letter(Canvas& canvas, const GlyphSet& glyphs, const std::string& text, int x, int y, const Paint& paint,
            int advance = 9);
// The same at a text cell, as the game places its own text.
void LetterAtCell(Canvas& canvas, const GlyphSet& glyphs, const std::string& text, double column, double row,
                  const Paint& paint = TextRampPaint);
// Width in pixels of the ink of a text.
int TextWidth(const std::string& text, int advance = 9);
// The left edge that centres a scaled-up text on the picture.
int CentredLargeLeft(const std::string& text, int scale);
// Letters text scaled up, each ink pixel a scale x scale block, painted by row of the glyph.
void LetterLarge(Canvas& canvas, const GlyphSet& glyphs, const std::string& text, int x, int y, int scale,
                 const std::function<int(int glyphRow, int subRow)>& ink, int shadow);
