#include <algorithm>
#include <cmath>

#include "game_palettes.h"
#include "pictures.h"

namespace {

void DuskScene(Canvas& canvas) {
  for (int y = 0; y < kHeight; ++y) {
    const int sky = 56 + std::min(30, y * 31 / 140);
    for (int x = 0; x < kWidth; ++x) canvas.Set(x, y, sky);
  }
  for (int x = 0; x < kWidth; ++x) {
    const int ridge = 128 + static_cast<int>(10 * std::sin(x / 23.0) + 6 * std::sin(x / 9.0 + 1));
    for (int y = ridge; y < kHeight; ++y) canvas.Set(x, y, 87 + std::min(8, (y - ridge) / 6));
  }
}

void Logo(Canvas& canvas, const ArtKit& art, int y) {
  const std::string title = "GRAVLOK";
  const int scale = 4;
  LetterLarge(
      canvas, art.glyphs, title, (kWidth - 8 * scale * 7) / 2 + 2, y, scale,
      [](int glyphRow, int subRow) { return colour::kBrass + 15 - (glyphRow - 1) * 3 / 2 - subRow / 2; },
      colour::kNight);
}

}  // namespace

Canvas IntroPicture(const ArtKit& art) {
  Canvas canvas;
  DuskScene(canvas);
  Logo(canvas, art, 20);
  DrawTankPicture(canvas, art.tanks[0].facings[2], 40, 140, 2);
  DrawTankPicture(canvas, art.tanks[1].facings[1], 240, 140, 2);
  return canvas;
}

Canvas ShootPicture(const ArtKit& art) {
  Canvas canvas;
  DuskScene(canvas);
  DrawTankPicture(canvas, art.tanks[0].facings[2], 30, 100, 4);
  FillDisc(canvas, 120, 141, 12, colour::kFire + 8);
  FillDisc(canvas, 122, 141, 8, colour::kFire + 12);
  FillDisc(canvas, 124, 141, 4, colour::kFire + 15);
  for (int x = 140; x < 300; x += 14) FillDisc(canvas, x, 141, 2, colour::kPaleYellow);
  return canvas;
}
