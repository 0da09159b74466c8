#pragma once
// The display adapter's 8 x 8 character font, drawn by us with code-page-437 shapes.

#include <array>
#include <cstdint>

// Row bytes of one character, top row first, bit 7 the leftmost pixel.
using AdapterGlyph = std::array<std::uint8_t, 8>;

const AdapterGlyph& AdapterFontGlyph(unsigned char code);
