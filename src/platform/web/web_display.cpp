/*
 * Converts the machine's picture to RGBA and hands it to the page only when it differs from the
 * last one drawn.
 */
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
  common::DisplayRgb(video, dac, 4, next_);
  if (drawn_ && next_ == rgba_) return;
  // Swapping leaves the old picture's memory in next_ for the next conversion.
  rgba_.swap(next_);
  DrawOnCanvas(rgba_.data(), kScreenWidth, kScreenHeight);
  drawn_ = true;
}

}  // namespace platform::web
