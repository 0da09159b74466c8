#include <algorithm>
#include <cmath>

#include "game_palettes.h"
#include "pictures.h"

namespace {

// Smooth value noise in 0..1 for the ground.
double Noise(int x, int y, int cell, std::uint32_t seed) {
  auto corner = [seed](int cx, int cy) {
    std::uint32_t h = static_cast<std::uint32_t>(cx) * 374761393u + static_cast<std::uint32_t>(cy) * 668265263u + seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
  };
  const int cx = x / cell;
  const int cy = y / cell;
  const double fx = static_cast<double>(x % cell) / cell;
  const double fy = static_cast<double>(y % cell) / cell;
  const double sx = fx * fx * (3 - 2 * fx);
  const double sy = fy * fy * (3 - 2 * fy);
  const double top = corner(cx, cy) + (corner(cx + 1, cy) - corner(cx, cy)) * sx;
  const double bottom = corner(cx, cy + 1) + (corner(cx + 1, cy + 1) - corner(cx, cy + 1)) * sx;
  return top + (bottom - top) * sy;
}

void Ground(Canvas& canvas, int map) {
  const std::uint32_t seed = static_cast<std::uint32_t>(map) * 7919u;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 21; x < 300; ++x) {
      const double n = 0.6 * Noise(x, y, 24, seed) + 0.3 * Noise(x, y, 8, seed + 1) + 0.1 * Noise(x, y, 3, seed + 2);
      canvas.Set(x, y, 56 + static_cast<int>(n * 19.99));
    }
  }
}

int StripPaint(int value) {
  if (value <= kShadow) return colour::kLabelShadow;
  return value > 80 ? colour::kLabel : colour::kLabelMid;
}

// A side strip: the player's name, the weapon gauge slot, the health bar and the specials channel.
void SideStrip(Canvas& canvas, const ArtKit& art, int player) {
  const int left = player == 1 ? 0 : 300;
  const int right = left + 20;
  Bevel(canvas, left, 0, std::min(right, kWidth - 1), kHeight - 1, colour::kStripBack, colour::kStripLight,
        colour::kStripDark);
  Letter(canvas, art.glyphs, player == 1 ? "P1" : "P2", left, 2, StripPaint);
  // weapon gauge: the game draws rows 91 - 5 * weapon .. 90 in one column
  const int gauge = player == 1 ? 11 : 310;
  FillBox(canvas, gauge - 2, 53, gauge + 2, 92, colour::kSlot);
  FrameBox(canvas, gauge - 3, 52, gauge + 3, 93, colour::kStripLight);
  for (int weapon = 1; weapon <= 7; ++weapon) {
    const int row = 91 - 5 * weapon;
    canvas.Set(gauge - 2, row, colour::kTick);
    canvas.Set(gauge + 2, row, colour::kTick);
  }
  // health bar, full: rows 99..199 of columns 1..20 or 300..319
  const int barFirst = player == 1 ? 1 : 300;
  for (int row = 99; row <= 199; ++row) {
    for (int c = 0; c < 20; ++c) {
      const int column = barFirst + c;
      const int fromInner = player == 1 ? c : 19 - c;  // 0 at the field side
      int colourIndex;
      if (fromInner >= 15) {
        colourIndex = colour::kChannel;  // the specials markers run here
      } else if (fromInner == 14) {
        colourIndex = colour::kStripDark;
      } else {
        static const int kCylinder[14] = {1, 2, 3, 4, 5, 5, 4, 4, 3, 3, 2, 2, 1, 0};
        colourIndex = colour::kBar + kCylinder[player == 1 ? 13 - fromInner : fromInner];
      }
      if ((row - 99) % 10 == 9 && fromInner < 14) colourIndex = colour::kBar;
      canvas.Set(column, row, colourIndex);
    }
  }
}

}  // namespace

Canvas BattlefieldPicture(const ArtKit& art, int map) {
  Canvas canvas;
  Ground(canvas, map);
  SideStrip(canvas, art, 1);
  SideStrip(canvas, art, 2);
  return canvas;
}
