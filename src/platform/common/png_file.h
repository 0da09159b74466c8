#pragma once
// Pictures as PNG files: snapshots of the display, previews of the art, the icons.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::common {

// 256 DAC entries of red, green and blue levels 0..63.
using DacLevels = std::array<std::array<std::uint8_t, 3>, 256>;

// A 6-bit DAC level as an 8-bit one, so 63 is full white.
inline std::uint8_t EightBitLevel(std::uint8_t level) {
  return static_cast<std::uint8_t>((level << 2) | (level >> 4));
}

// The visible 320 x 200 picture as RGB bytes, row by row; with 4 bytes a
// pixel, each has a fourth byte of 255 for its opacity.
std::vector<std::uint8_t> DisplayRgb(const Surface& video, const DacLevels& dac, int bytesPerPixel = 3);
// The same into pixels, whose memory is kept for the next picture.
void DisplayRgb(const Surface& video, const DacLevels& dac, int bytesPerPixel, std::vector<std::uint8_t>& pixels);

// Writes width x height RGB bytes (row by row) as an 8-bit RGB PNG; false when it cannot.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);
// The same into a file already open for writing, left open.
bool WritePng(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& rgb);
// The same with a fourth byte per pixel, its opacity.
bool WritePngRgba(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace platform::common
