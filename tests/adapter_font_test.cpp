/*
 * Checks the 8 by 8 adapter font through its lookup: which codes have a shape, that no two shapes
 * match, and the exact rows of the solid and half blocks.
 */
#include "media/adapter_font.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Codes 33 to 126 and eight block codes make 102 characters, compared below in 5151 pairs.
std::vector<int> DrawnCodes() {
  std::vector<int> codes;
  for (int code = 33; code <= 126; ++code) codes.push_back(code);
  for (int code : {176, 177, 178, 219, 220, 221, 222, 223}) codes.push_back(code);
  return codes;
}

bool Blank(const AdapterGlyph& glyph) {
  for (std::uint8_t row : glyph) {
    if (row != 0) return false;
  }
  return true;
}

TEST(AdapterFont, EveryPrintableAndBlockCharacterHasItsOwnShape) {
  const std::vector<int> codes = DrawnCodes();
  for (int code : codes) EXPECT_FALSE(Blank(AdapterFontGlyph(static_cast<unsigned char>(code)))) << code;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    for (std::size_t j = i + 1; j < codes.size(); ++j) {
      EXPECT_NE(AdapterFontGlyph(static_cast<unsigned char>(codes[i])),
                AdapterFontGlyph(static_cast<unsigned char>(codes[j])))
          << codes[i] << " and " << codes[j];
    }
  }
  // Samples of codes without a shape, which come back as empty glyphs: control codes, the space,
  // 127 and some above it.
  for (int code : {0, 10, 31, 32, 127, 128, 200, 255}) {
    EXPECT_TRUE(Blank(AdapterFontGlyph(static_cast<unsigned char>(code)))) << code;
  }
}

// The title banner joins these cells edge to edge.
TEST(AdapterFont, BlockCharactersFillTheirPartOfTheCell) {
  // Rows run from the top and the high bit is the leftmost pixel, so 0xF0 fills the left half.
  struct Case {
    unsigned char code;
    AdapterGlyph rows;
  };
  const Case cases[] = {
      {219, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {220, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {223, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      {221, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},
      {222, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},
  };
  for (const Case& c : cases) EXPECT_EQ(AdapterFontGlyph(c.code), c.rows) << int{c.code};
}

}  // namespace
