/*
 * Turns palette indices into RGB or RGBA bytes by first building a 256-entry colour table, then
 * copying one entry per pixel.
 */
#include <algorithm>

#include "platform/common/png_file.h"

namespace platform::common {

void DisplayRgb(const Surface& video, const DacLevels& dac, int bytesPerPixel, std::vector<std::uint8_t>& pixels) {
  std::array<std::array<std::uint8_t, 4>, 256> colours;
  for (std::size_t c = 0; c < colours.size(); ++c) {
    for (std::size_t k = 0; k < 3; ++k) colours[c][k] = EightBitLevel(dac[c][k] & 63);
    colours[c][3] = 255;
  }
  // Other widths are clamped to 3 or 4, so copy_n stays within the four bytes of an entry; with 3
  // the opaque 255 is left out.
  const std::size_t width = std::clamp(bytesPerPixel, 3, 4);
  pixels.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * width);
  for (std::size_t i = 0; i < static_cast<std::size_t>(kScreenWidth) * kScreenHeight; ++i) {
    std::copy_n(colours[video[i]].begin(), width, pixels.begin() + static_cast<std::ptrdiff_t>(width * i));
  }
}

std::vector<std::uint8_t> DisplayRgb(const Surface& video, const DacLevels& dac, int bytesPerPixel) {
  std::vector<std::uint8_t> pixels;
  DisplayRgb(video, dac, bytesPerPixel, pixels);
  return pixels;
}

}  // namespace platform::common
