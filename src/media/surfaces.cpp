/*
 * Writes and reads single colour bytes, either on a given surface at an origin or straight on
 * video memory. The two pairs clip differently: PlotPixel and ReadPixel leave out row 0 and column
 * 0, while the screen calls accept them.
 */
#include "media/surfaces.h"

#include <algorithm>

#include "platform/platform.h"

namespace {

bool InsideWindow(int x, int y) { return x > 0 && x < kScreenWidth && y > 0 && y < kScreenHeight; }

// The address wraps inside the surface's 64 KiB window, as a segment offset does.
long WindowAddress(int origin, int x, int y) {
  // The mask keeps the low 16 bits: origin 65530 plus an offset of 10 gives 65540, which lands at
  // 4.
  return (static_cast<long>(origin) + static_cast<long>(kScreenWidth) * y + x) & 0xFFFF;
}

bool OnScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

}  // namespace

Surface& VideoMemory() { return platform::VideoMemory(); }

void PlotPixel(Surface& surface, int origin, int x, int y, int colour) {
  if (!InsideWindow(x, y)) return;
  surface[static_cast<std::size_t>(WindowAddress(origin, x, y))] = static_cast<std::uint8_t>(colour);
}

int ReadPixel(const Surface& surface, int origin, int x, int y) {
  if (!InsideWindow(x, y)) return 0;
  return surface[static_cast<std::size_t>(WindowAddress(origin, x, y))];
}

void ClearScreen() {
  Surface& screen = VideoMemory();
  std::fill(screen.begin(), screen.end(), std::uint8_t{0});
  SetTextCursor(1, 1);
}

void ScreenPoint(int x, int y, int colour) {
  if (!OnScreen(x, y)) return;
  VideoMemory()[static_cast<std::size_t>(kScreenWidth * y + x)] = static_cast<std::uint8_t>(colour);
}

int ScreenReadPoint(int x, int y) {
  // No stored byte reads as -1, so a caller can tell off-screen from colour 0; ReadPixel returns 0
  // for both.
  if (!OnScreen(x, y)) return -1;
  return VideoMemory()[static_cast<std::size_t>(kScreenWidth * y + x)];
}
