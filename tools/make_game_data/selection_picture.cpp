#include <algorithm>
#include <array>
#include <string>

#include "game_palettes.h"
#include "pictures.h"

namespace {

// Where the game draws the six tanks (corner above and left of the picture).
constexpr std::array<std::array<int, 2>, 6> kTankPlaces{{{35, 69}, {148, 70}, {263, 70}, {35, 109}, {148, 110}, {263, 110}}};
// The panel of each column of tanks; the markers stand at x 15, 129 and 244.
constexpr std::array<std::array<int, 2>, 3> kColumns{{{5, 106}, {119, 220}, {233, 318}}};
// Left columns of the three special icons, top row rows 1..36, bottom row 164..198.
constexpr std::array<int, 3> kIconLeft{28, 135, 241};
const char* const kSpecialNames[] = {"Beam", "Cluster", "Reversal"};

// Glyph values onto one of the palette's ramps of sixteen.
Paint RampPaint(int ramp) {
  return [ramp](int value) { return value <= kShadow ? colour::kNight : ramp + 5 + (value - 62) * 10 / 33; };
}

void IconBand(Canvas& canvas, const ArtKit& art, int top, int bottom, int iconTop, int nameY, int player) {
  // the band and the plates under the icons lie in the fire ramp, which the icons' edge shading darkens evenly
  FillBox(canvas, 0, top, kWidth - 1, bottom, colour::kFire + 2);
  DrawLine(canvas, 0, player == 1 ? bottom : top, kWidth - 1, player == 1 ? bottom : top, colour::kSteel + 8);
  for (int x : kIconLeft) FillBox(canvas, x, iconTop, x + 50, std::min(iconTop + 35, kHeight - 1), colour::kFire + 8);
  const Paint ink = RampPaint(player == 1 ? colour::kBlueInk : colour::kRedInk);
  const std::string label = player == 1 ? "P1" : "P2";
  Letter(canvas, art.glyphs, label, 3, iconTop + 11, ink);
  Letter(canvas, art.glyphs, label, 296, iconTop + 11, ink);
  for (int n = 0; n < 3; ++n) {
    const std::string name = kSpecialNames[n];
    Letter(canvas, art.glyphs, name, kIconLeft[n] + 25 - TextWidth(name, 8) / 2, nameY, ink, 8);
  }
}

}  // namespace

Canvas SelectionPicture(const ArtKit& art) {
  Canvas canvas;
  FillBox(canvas, 0, 0, kWidth - 1, kHeight - 1, colour::kNight + 2);
  IconBand(canvas, art, 0, 38, 1, 38, 1);
  IconBand(canvas, art, 161, 199, 164, 148, 2);
  // the one hint for both choices: the tank, then the special
  const std::string headline = "Move with your keys, Shoot to pick";
  Letter(canvas, art.glyphs, headline, (kWidth - TextWidth(headline, 8)) / 2, 49, RampPaint(colour::kBrass), 8);
  for (const auto& [left, right] : kColumns) {
    Bevel(canvas, left, 62, right, 103, colour::kSteel + 3, colour::kSteel + 8, colour::kSteel);
    Bevel(canvas, left, 104, right, 145, colour::kSteel + 3, colour::kSteel + 8, colour::kSteel);
  }
  for (int t = 0; t < 6; ++t) {
    const int x = kTankPlaces[t][0];
    const int y = kTankPlaces[t][1];
    Bevel(canvas, x - 1, y - 1, x + 22, y + 22, colour::kSteel + 1, colour::kSteel, colour::kSteel + 6);
    Letter(canvas, art.glyphs, art.tanks[t].name, x, y + 22, TextRampPaint, 8);
  }
  return canvas;
}
