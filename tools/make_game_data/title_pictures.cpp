#include <algorithm>
#include <cmath>

#include "game_palettes.h"
#include "pictures.h"

namespace {

// The title pictures' own colours in the "introscn" palette (see IntroPalette).
constexpr int kNightGround = 56;  // 56..75, dark to light
constexpr int kTread = 76;        // 76..85
constexpr int kScorch = 86;       // 86..95

double Grain(int x, int y, int cell, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x / cell) * 73856093u ^ static_cast<std::uint32_t>(y / cell) * 19349663u;
  h = (h ^ seed) * 2654435761u;
  return static_cast<double>((h >> 12) & 0xFF) / 255.0;
}

// Night ground seen from above, darker towards the edges of the picture.
void NightGround(Canvas& canvas) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double dx = (x - 160) / 190.0;
      const double dy = (y - 110) / 130.0;
      const double light = std::max(0.0, 1.0 - dx * dx - dy * dy);
      const double n = 0.6 * light + 0.25 * Grain(x, y, 5, 1) + 0.15 * Grain(x, y, 2, 2);
      canvas.Set(x, y, kNightGround + std::clamp(static_cast<int>(n * 20), 0, 19));
    }
  }
}

// Two rows of track prints behind a tank driving along a row, from x0 to x1.
void Treads(Canvas& canvas, int x0, int x1, int top, int width, int gap) {
  for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
    const int shade = (x / 3) % 2 == 0 ? kTread : kTread + 5;
    for (int w = 1; w + 1 < width; ++w) {
      canvas.Set(x, top + w, shade + w % 2);
      canvas.Set(x, top + gap + w, shade + w % 2);
    }
  }
}

void Scorch(Canvas& canvas, int cx, int cy, int radius) {
  for (int y = -radius; y <= radius; ++y) {
    for (int x = -radius; x <= radius; ++x) {
      const double d = std::sqrt(x * x + y * y) / radius + 0.3 * Grain(cx + x, cy + y, 1, 9);
      if (d < 1.0) canvas.Set(cx + x, cy + y, kScorch + static_cast<int>(d * 9));
    }
  }
}

int LogoInk(int glyphRow, int subRow) {
  if (glyphRow == 1 && subRow == 0) return colour::kBrass + 15;
  return colour::kBrass + 14 - (glyphRow - 1) * 3 / 2 - subRow / 2;
}

int CaptionPaint(int value) {
  return value <= kShadow ? colour::kNight : colour::kSteel + 6 + (value - 62) * 8 / 33;
}

void Logo(Canvas& canvas, const ArtKit& art, int y) {
  Bevel(canvas, 44, y - 6, 275, y + 46, colour::kNight + 3, colour::kSteel + 9, colour::kSteel + 1);
  FrameBox(canvas, 47, y - 3, 272, y + 43, colour::kNight + 7);
  LetterLarge(canvas, art.glyphs, "GRAVLOK", CentredLargeLeft("GRAVLOK", 4), y, 4, LogoInk, colour::kNight);
}

// The muzzle flash of a gun firing to the right from (x, y).
void MuzzleFlash(Canvas& canvas, int x, int y, int size) {
  for (int ray = 0; ray < 9; ++ray) {
    const double angle = (ray - 4) * 0.32;
    for (int d = 0; d < size * 2; ++d) {
      const int c = colour::kFire + 15 - d * 12 / (size * 2);
      canvas.Set(x + static_cast<int>(d * std::cos(angle)), y + static_cast<int>(d * std::sin(angle)), c);
    }
  }
  FillDisc(canvas, x + size / 2, y, size, colour::kFire + 7);
  FillDisc(canvas, x + size / 2 + 1, y, size * 2 / 3, colour::kFire + 11);
  FillDisc(canvas, x + size / 2 + 2, y, size / 3, colour::kFire + 15);
}

}  // namespace

Canvas IntroPicture(const ArtKit& art) {
  Canvas canvas;
  NightGround(canvas);
  Scorch(canvas, 70, 180, 9);
  Scorch(canvas, 250, 70, 7);
  Scorch(canvas, 150, 190, 5);
  Treads(canvas, 0, 55, 114, 12, 48);
  Treads(canvas, 266, 319, 116, 9, 45);
  // player 1's blue on the left, player 2's red on the right, as in every match
  DrawTankPicture(canvas, art.tanks[1].facings[2], 52, 112, 3);
  DrawTankPicture(canvas, art.tanks[0].facings[1], 206, 112, 3);
  Logo(canvas, art, 16);
  const std::string caption = "TWO TANKS - ONE KEYBOARD";
  Letter(canvas, art.glyphs, caption, (kWidth - TextWidth(caption, 8)) / 2, 72, CaptionPaint, 8);
  return canvas;
}

Canvas ShootPicture(const ArtKit& art) {
  Canvas canvas;
  NightGround(canvas);
  Treads(canvas, 0, 12, 59, 16, 64);
  Scorch(canvas, 250, 40, 10);
  Scorch(canvas, 280, 170, 7);
  DrawTankPicture(canvas, art.tanks[1].facings[2], 10, 58, 4);
  // the shell leaves a glowing trail and the blast lights the ground
  const int muzzleY = 58 + 4 * 10 + 2;
  for (int x = 110; x < 292; ++x) {
    const int fade = std::max(0, (292 - x) / 14);
    for (int w = -1; w <= 1; ++w) {
      if (x % 3 == 0 && w != 0) continue;
      canvas.Set(x, muzzleY + w, colour::kFire + std::max(2, 15 - fade));
    }
  }
  FillDisc(canvas, 296, muzzleY, 5, colour::kGold);
  FillDisc(canvas, 297, muzzleY, 3, colour::kPaleYellow);
  canvas.Set(298, muzzleY, colour::kWhite);
  MuzzleFlash(canvas, 92, muzzleY, 16);
  const std::string caption = "FIRE!";
  LetterLarge(canvas, art.glyphs, caption, 190, 140, 3, LogoInk, colour::kNight);
  return canvas;
}
