/*
 * Moves and draws the menu's stars around the point 160, 100, 100. DrawStar turns depth into size,
 * colour and spread; DrawAndMoveStar draws first, then steps the star and sends it back to the
 * centre at distance 150. The stars share nothing but WorkPage and the random numbers.
 */
#include "frontend/star_field.h"

#include <algorithm>
#include <cmath>

#include "frame/game_state.h"
#include "frame/numbers.h"
#include "frame/random.h"
#include "media/surfaces.h"

namespace {

constexpr float kSizeFactor = 5.0f;
constexpr float kSpeedLimit = 5.0f;
constexpr float kOuterRadius = 150.0f;

// Gives whole steps from -5 to 5; an Rnd of 0.5 gives 0.
std::int16_t RandomStep() { return Cint(Rnd() * kSpeedLimit * 2.0f - kSpeedLimit); }

void DrawStar(const MenuStar& star) {
  // At z = 100 the size is 2.5, the colour 15 and the spread 1. Towards z = 250 size and colour
  // near 5 and 30, the top of the green ramp; towards z = -50 both near 0. Any z below 100 floors
  // to -1 and gives a spread of 0.9.
  const float size = (star.z - 100.0f) / (kOuterRadius * 2.0f) * kSizeFactor + 5.0f / 2.0f;
  const int colour = std::clamp<int>(Cint((star.z * 15.0f - 1500.0f) / kOuterRadius + 15.0f), 0, 30);
  const float spread = static_cast<float>(FloorInt((star.z - 100.0f) / kOuterRadius)) / 10.0f + 1.0f;
  const long x0 = FloorInt(star.x - size);
  const long x1 = FloorInt(star.x + size);
  const long y0 = FloorInt(star.y - size);
  const long y1 = FloorInt(star.y + size);
  for (long xi = x0; xi <= x1; ++xi) {
    for (long yi = y0; yi <= y1; ++yi) {
      // A spread of 0.9 pulls the star towards the centre: column 60 becomes 70.
      const int px = Cint(spread * (static_cast<float>(xi) - 160.0f) + 160.0f);
      const int py = Cint(spread * (static_cast<float>(yi) - 100.0f) + 100.0f);
      if (colour > ReadPixel(game.WorkPage, 0, px, py)) PlotPixel(game.WorkPage, 0, px, py, colour);
    }
  }
}

}  // namespace

void LaunchStar(MenuStar& star) {
  star.x = 160.0f;
  star.y = 100.0f;
  star.z = 100.0f;
  star.dx = RandomStep();
  star.dy = RandomStep();
  star.dz = RandomStep();
}

void DrawAndMoveStar(MenuStar& star) {
  DrawStar(star);
  star.x += star.dx;
  star.y += star.dy;
  star.z += star.dz;
  const float d1 = std::sqrt((star.x - 160.0f) * (star.x - 160.0f) + (star.y - 100.0f) * (star.y - 100.0f));
  // Adds depth to the flat distance d1, so a star flying mainly along z is relaunched as well.
  const float d2 = std::sqrt(d1 * d1 + (star.z - 100.0f) * (star.z - 100.0f));
  if (d2 >= kOuterRadius) {
    do {
      LaunchStar(star);
    } while (star.dx == 0 || star.dy == 0 || star.dz == 0);
  }
}
