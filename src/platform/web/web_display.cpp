#include <algorithm>
#include <array>
#include <cstdint>

#include <emscripten.h>

#include "platform/web/web_backend.h"

namespace platform::web {
namespace {

// clang-format off
EM_JS(void, DrawOnCanvas, (const std::uint8_t* rgba, int width, int height), {
  Module.page.draw(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
});
// clang-format on

}  // namespace

void CanvasDisplay::Show(const Surface& video, const common::DacLevels& dac) {
  std::array<std::array<std::uint8_t, 4>, 256> colours;
  for (int i = 0; i < 256; ++i) {
    colours[i] = {common::EightBitLevel(dac[i][0]), common::EightBitLevel(dac[i][1]),
                  common::EightBitLevel(dac[i][2]), 255};
  }
  rgba_.resize(kScreenWidth * kScreenHeight * 4);
  bool changed = false;
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
    const auto& colour = colours[video[i]];
    auto pixel = rgba_.begin() + 4 * i;
    changed = changed || !std::equal(colour.begin(), colour.end(), pixel);
    std::copy(colour.begin(), colour.end(), pixel);
  }
  if (changed || !drawn_) DrawOnCanvas(rgba_.data(), kScreenWidth, kScreenHeight);
  drawn_ = true;
}

}  // namespace platform::web
