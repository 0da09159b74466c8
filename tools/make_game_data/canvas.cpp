/*
 * Paints boxes, lines, discs and bevelled panels as palette indices, and packs pixels into image
 * files behind a seven-byte header. Each shape ends in Canvas::Set, which drops points outside the
 * picture, so shapes may run over the edges. Both file builders make a body and pass it to
 * WithHeader.
 */
#include "canvas.h"

#include <algorithm>
#include <cstdlib>

void FillBox(Canvas& canvas, int x0, int y0, int x1, int y1, int colour) {
  for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) canvas.Set(x, y, colour);
  }
}

void FrameBox(Canvas& canvas, int x0, int y0, int x1, int y1, int colour) {
  DrawLine(canvas, x0, y0, x1, y0, colour);
  DrawLine(canvas, x0, y1, x1, y1, colour);
  DrawLine(canvas, x0, y0, x0, y1, colour);
  DrawLine(canvas, x1, y0, x1, y1, colour);
}

void DrawLine(Canvas& canvas, int x0, int y0, int x1, int y1, int colour) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  // One error term steers both axes, with dy kept negative. From (0,0) to (3,1) it starts at 3 - 1
  // = 2 and paints (0,0), (1,0), (2,1), (3,1).
  int error = dx + dy;
  while (true) {
    canvas.Set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void FillDisc(Canvas& canvas, int cx, int cy, int radius, int colour) {
  for (int y = -radius; y <= radius; ++y) {
    for (int x = -radius; x <= radius; ++x) {
      // The extra radius / 2 rounds the tips: at radius 2 the limit is 5, so (2,1) is painted too.
      if (x * x + y * y <= radius * radius + radius / 2) canvas.Set(cx + x, cy + y, colour);
    }
  }
}

void Bevel(Canvas& canvas, int x0, int y0, int x1, int y1, int fill, int light, int dark) {
  FillBox(canvas, x0, y0, x1, y1, fill);
  DrawLine(canvas, x0, y0, x1, y0, light);
  DrawLine(canvas, x0, y0, x0, y1, light);
  // Starting one pixel in leaves the bottom left corner light; the right edge does the same for
  // the top right.
  DrawLine(canvas, x0 + 1, y1, x1, y1, dark);
  DrawLine(canvas, x1, y0 + 1, x1, y1, dark);
}

int Dice::Roll(int n) {
  // Unsigned arithmetic wraps at 32 bits, which the sequence relies on.
  state_ = state_ * 1664525u + 1013904223u;
  // The low eight bits are dropped because they repeat soonest in such a generator. n is the
  // divisor, so it must be above zero.
  return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(n));
}

namespace {

void PutWord(std::vector<std::uint8_t>& bytes, int value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

std::vector<std::uint8_t> WithHeader(const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> bytes{0xFD};
  PutWord(bytes, 0xA000);
  PutWord(bytes, 0);
  // The length is a 16-bit word, so a body must stay below 65,536 bytes.
  PutWord(bytes, static_cast<int>(body.size()));
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> ScreenImageFile(const Canvas& canvas) {
  // the game saves and loads 63,999 bytes: every pixel but the last
  return WithHeader(std::vector<std::uint8_t>(canvas.pixels.begin(), canvas.pixels.end() - 1));
}

std::vector<std::uint8_t> BlockImageFile(const std::vector<std::vector<int>>& rows) {
  std::vector<std::uint8_t> body;
  // The width comes from the first row alone, so there must be at least one row and all need the
  // same length.
  PutWord(body, static_cast<int>(rows.front().size()) * 8);
  PutWord(body, static_cast<int>(rows.size()));
  for (const std::vector<int>& row : rows) {
    for (int colour : row) body.push_back(static_cast<std::uint8_t>(colour));
  }
  return WithHeader(body);
}
