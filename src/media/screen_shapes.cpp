// Lines, boxes and circles of the display's graphics services, clipped to the screen.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "media/surfaces.h"

namespace {

// Clipping comes before the loops, so a huge box costs no more than a full screen. A box wholly
// outside ends up with left above right, or top above bottom, and draws nothing.
void FillBox(long left, long top, long right, long bottom, int colour) {
  left = std::max(left, 0L);
  top = std::max(top, 0L);
  right = std::min(right, static_cast<long>(kScreenWidth - 1));
  bottom = std::min(bottom, static_cast<long>(kScreenHeight - 1));
  for (long y = top; y <= bottom; ++y) {
    for (long x = left; x <= right; ++x) ScreenPoint(static_cast<int>(x), static_cast<int>(y), colour);
  }
}

// Bresenham's line for all directions, both ends included. dy is kept negative so that one error
// term serves both axes. From (0,0) to (3,1) the error starts at 2 and the points are (0,0),
// (1,0), (2,1) and (3,1).
void DrawLine(long x1, long y1, long x2, long y2, int colour) {
  const long dx = std::labs(x2 - x1);
  const long dy = -std::labs(y2 - y1);
  const long stepX = x1 < x2 ? 1 : -1;
  const long stepY = y1 < y2 ? 1 : -1;
  long error = dx + dy;
  for (;;) {
    ScreenPoint(static_cast<int>(x1), static_cast<int>(y1), colour);
    if (x1 == x2 && y1 == y2) return;
    // Taken once per point, since both tests must see the error as it was before either step.
    const long twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y1 += stepY;
    }
  }
}

// With x or y at 0 the mirrored points coincide and are plotted again in the same colour.
void PlotFourWays(long cx, long cy, std::int64_t x, std::int64_t y, int colour) {
  const auto px = static_cast<long>(x);
  const auto py = static_cast<long>(y);
  ScreenPoint(static_cast<int>(cx + px), static_cast<int>(cy + py), colour);
  ScreenPoint(static_cast<int>(cx - px), static_cast<int>(cy + py), colour);
  ScreenPoint(static_cast<int>(cx + px), static_cast<int>(cy - py), colour);
  ScreenPoint(static_cast<int>(cx - px), static_cast<int>(cy - py), colour);
}

// Midpoint ellipse; the decision terms are kept four times larger to stay integral.
void DrawEllipse(long cx, long cy, std::int64_t rx, std::int64_t ry, int colour) {
  const std::int64_t a2 = rx * rx;
  const std::int64_t b2 = ry * ry;
  std::int64_t x = 0;
  std::int64_t y = ry;
  std::int64_t dx = 0;
  std::int64_t dy = 2 * a2 * y;
  // 64 bits are needed: at radius 200 the product 4 * a2 * b2 further down is already about 4.4
  // billion.
  std::int64_t decision = 4 * b2 - 4 * a2 * ry + a2;
  // Along the flat part x advances on each step and y only sometimes; once dx reaches dy the roles
  // swap, which keeps the outline free of gaps.
  while (dx < dy) {
    PlotFourWays(cx, cy, x, y, colour);
    ++x;
    dx += 2 * b2;
    if (decision < 0) {
      decision += 4 * (dx + b2);
    } else {
      --y;
      dy -= 2 * a2;
      decision += 4 * (dx - dy + b2);
    }
  }
  // Computed afresh for the steep part, as the test point now lies half a pixel to the side and
  // one row on. With both radii 0 only this loop runs, and plots the centre.
  decision = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
  while (y >= 0) {
    PlotFourWays(cx, cy, x, y, colour);
    --y;
    dy -= 2 * a2;
    if (decision > 0) {
      decision += 4 * (a2 - dy);
    } else {
      ++x;
      dx += 2 * b2;
      decision += 4 * (dx - dy + a2);
    }
  }
}

}  // namespace

void ScreenLine(int x1, int y1, int x2, int y2, int colour, int mode) {
  const long left = std::min(x1, x2);
  const long right = std::max(x1, x2);
  const long top = std::min(y1, y2);
  const long bottom = std::max(y1, y2);
  switch (mode) {
    case 0:
      // The line takes the ends as given: with sorted corners, (0,9) to (9,0) would become the
      // other diagonal.
      DrawLine(x1, y1, x2, y2, colour);
      break;
    case 1:
      // Each side is a box one pixel thick and is clipped alone, so a side beyond the screen
      // disappears and does not stick to the border.
      FillBox(left, top, right, top, colour);
      FillBox(left, bottom, right, bottom, colour);
      FillBox(left, top, left, bottom, colour);
      FillBox(right, top, right, bottom, colour);
      break;
    default:
      FillBox(left, top, right, bottom, colour);
      break;
  }
}

void ScreenCircle(int x, int y, int radius, int colour) {
  // A negative radius draws nothing. Otherwise adding 128 rounds the vertical radius to the
  // nearest pixel: 100 gives 83, and 1 stays 1.
  if (radius < 0) return;
  // The mode's aspect: pixels are taller than wide, so the vertical radius is 213/256 of it.
  const std::int64_t vertical = (213 * static_cast<std::int64_t>(radius) + 128) / 256;
  DrawEllipse(x, y, radius, vertical, colour);
}
