// Rectangles copied between the screen and a block buffer, as the graphics services do.
#include <algorithm>
#include <cstddef>

#include "frame/fatal_error.h"
#include "media/surfaces.h"

namespace {

// Two words, low byte first: the width in bits, then the height in rows.
constexpr std::size_t kBlockHeader = 4;

std::size_t ScreenIndex(long x, long y) { return static_cast<std::size_t>(kScreenWidth * y + x); }

}  // namespace

// The corners may come in any order and both belong to the block. Columns 2 to 160 and rows 1 to
// 100 give 159 x 100 pixels, so the buffer needs 15,904 bytes.
void GetBlock(int x1, int y1, int x2, int y2, BlockBuffer& buffer) {
  const long left = std::min(x1, x2);
  const long right = std::max(x1, x2);
  const long top = std::min(y1, y2);
  const long bottom = std::max(y1, y2);
  if (left < 0 || top < 0 || right >= kScreenWidth || bottom >= kScreenHeight) {
    FatalError(kIllegalFunctionCall, "GetBlock");
  }
  const long width = right - left + 1;
  const long height = bottom - top + 1;
  if (buffer.size() < kBlockHeader + static_cast<std::size_t>(width * height)) {
    FatalError(kIllegalFunctionCall, "GetBlock");
  }
  // One pixel is 8 bits wide: 159 pixels give 1272, stored as 248 and 4.
  const long widthBits = width * 8;
  buffer[0] = static_cast<std::uint8_t>(widthBits & 0xFF);
  buffer[1] = static_cast<std::uint8_t>(widthBits >> 8);
  buffer[2] = static_cast<std::uint8_t>(height & 0xFF);
  buffer[3] = static_cast<std::uint8_t>(height >> 8);
  const Surface& screen = VideoMemory();
  auto out = buffer.begin() + static_cast<std::ptrdiff_t>(kBlockHeader);
  for (long y = top; y <= bottom; ++y) {
    const auto row = screen.begin() + static_cast<std::ptrdiff_t>(ScreenIndex(left, y));
    out = std::copy(row, row + width, out);
  }
}

// The size comes from the header, so a buffer larger than its block is fine. Every pixel is
// copied, colour 0 included.
void PutBlock(int x, int y, const BlockBuffer& buffer) {
  if (buffer.size() < kBlockHeader) FatalError(kIllegalFunctionCall, "PutBlock");
  const long width = (buffer[0] | (buffer[1] << 8)) / 8;
  const long height = buffer[2] | (buffer[3] << 8);
  // A block that does not fit is refused, not clipped, because the row copies below check nothing.
  // One of 158 columns at x = 162 ends exactly at 320 and passes.
  if (x < 0 || y < 0 || x + width > kScreenWidth || y + height > kScreenHeight ||
      buffer.size() < kBlockHeader + static_cast<std::size_t>(width * height)) {
    FatalError(kIllegalFunctionCall, "PutBlock");
  }
  Surface& screen = VideoMemory();
  auto in = buffer.begin() + static_cast<std::ptrdiff_t>(kBlockHeader);
  for (long row = 0; row < height; ++row) {
    std::copy(in, in + width, screen.begin() + static_cast<std::ptrdiff_t>(ScreenIndex(x, y + row)));
    in += width;
  }
}
