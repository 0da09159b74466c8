#include <algorithm>
#include <array>
#include <string>

#include "game_palettes.h"
#include "pictures.h"

namespace {

// Where the game draws the six tanks (corner above and left of the picture).
constexpr std::array<std::array<int, 2>, 6> kTankPlaces{{{35, 69}, {148, 70}, {263, 70}, {35, 109}, {148, 110}, {263, 110}}};
// Left columns of the three special icons, top row rows 1..36, bottom row 164..198.
constexpr std::array<int, 3> kIconLeft{28, 135, 241};
const char* const kSpecialNames[] = {"Beam", "Cluster", "Reversal"};

int BrassPaint(int value) {
  if (value <= kShadow) return colour::kNight;
  return colour::kBrass + 4 + (value - 62) * 11 / 33;
}

}  // namespace

Canvas SelectionPicture(const ArtKit& art) {
  Canvas canvas;
  FillBox(canvas, 0, 0, kWidth - 1, kHeight - 1, colour::kNight + 2);
  // icon bands in the fire ramp, so the icons' edge shading darkens them evenly
  for (int band = 0; band < 2; ++band) {
    const int top = band == 0 ? 0 : 162;
    const int bottom = band == 0 ? 38 : 199;
    FillBox(canvas, 0, top, kWidth - 1, bottom, colour::kFire + 3);
    for (int x : kIconLeft) FillBox(canvas, x - 2, std::max(top, 1), x + 52, std::min(bottom, 199), colour::kFire + 9);
  }
  Letter(canvas, art.glyphs, "P1", 3, 12, TextRampPaint);
  Letter(canvas, art.glyphs, "P1", 296, 12, TextRampPaint);
  Letter(canvas, art.glyphs, "P2", 3, 173, TextRampPaint);
  Letter(canvas, art.glyphs, "P2", 296, 173, TextRampPaint);
  for (int n = 0; n < 3; ++n) {
    const std::string name = kSpecialNames[n];
    const int x = kIconLeft[n] + 25 - TextWidth(name, 8) / 2;
    Letter(canvas, art.glyphs, name, x, 38, TextRampPaint, 8);
    Letter(canvas, art.glyphs, name, x, 150, TextRampPaint, 8);
  }
  Letter(canvas, art.glyphs, "CHOOSE YOUR TANK", (kWidth - TextWidth("CHOOSE YOUR TANK", 8)) / 2, 50, BrassPaint, 8);
  for (int t = 0; t < 6; ++t) {
    const int x = kTankPlaces[t][0];
    const int y = kTankPlaces[t][1];
    Bevel(canvas, x - 28, y - 7, x + 70, y + 34, colour::kSteel + 3, colour::kSteel + 8, colour::kSteel);
    FillBox(canvas, x - 1, y - 1, x + 22, y + 22, colour::kSteel + 1);
    Letter(canvas, art.glyphs, art.tanks[t].name, x + 24, y + 4, TextRampPaint, 8);
  }
  return canvas;
}
