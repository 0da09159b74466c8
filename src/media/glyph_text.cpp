#include "media/glyph_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "frame/item_reader.h"
#include "frame/numbers.h"
#include "media/palette.h"
#include "media/surfaces.h"

namespace {

constexpr int kGlyphSize = 11;
constexpr int kTransparentUpTo = 32;

// "textpics\065.arr" for the letter A: the code in exactly three digits.
std::string GlyphPath(unsigned char code) {
  int ones = code;
  while (ones > 9) ones -= 10;
  int tens = code / 10;
  while (tens > 9) tens -= 10;
  const int hundreds = code / 100;
  std::string path = "textpics\\";
  for (int digit : {hundreds, tens, ones}) path.push_back(static_cast<char>('0' + digit));
  return path + ".arr";
}

// The cell position, floored as a whole; anything past the 16-bit range is off
// the screen either way, and the clamp keeps the pixel position from wrapping.
long CellPixel(float position) { return std::clamp(FloorInt(position), -32768L, 32767L); }

}  // namespace

void DrawGlyphText(const std::string& text, float column, float row, Surface& surface, int colourShift) {
  std::array<std::array<std::int16_t, kGlyphSize + 1>, kGlyphSize + 1> grid{};
  if (colourShift != 0) WriteTextRamp(colourShift);
  // The cell position is formed in single precision and floored as a whole.
  const long top = CellPixel(11.0f * row);
  for (std::size_t k = 1; k <= text.size(); ++k) {
    TextItems file(GlyphPath(static_cast<unsigned char>(text[k - 1])));
    const float advance = 9.0f * static_cast<float>(k) - 9.0f;
    const long left = CellPixel(9.0f * column + advance);
    for (int gx = 1; gx <= kGlyphSize; ++gx) {
      for (int gy = 1; gy <= kGlyphSize; ++gy) {
        grid[gx][gy] = file.ReadInteger();
        if (grid[gx][gy] > kTransparentUpTo) {
          PlotPixel(surface, 0, static_cast<int>(gx + left), static_cast<int>(gy + top), grid[gx][gy] + colourShift);
        }
      }
    }
  }
}
