/*
 * Paints the four battlefields, each a ground with a strip for either player at its sides.
 * BattlefieldPicture lets Ground choose a painter by map number, then adds both strips. The
 * painters lay a base of layered noise over the whole field first and put details on top, often
 * reading the canvas back to see what a pixel already holds. Those checks compare palette indices,
 * so the order of the ramps matters as much as the order of drawing.
 */
#include <algorithm>
#include <cmath>

#include "game_palettes.h"
#include "pictures.h"

namespace {

// Smooth value noise in 0..1 for the ground.
double Noise(int x, int y, int cell, std::uint32_t seed) {
  // Hashes a grid corner to a fixed value in 0..1; the unsigned arithmetic wraps around by design.
  // Neighbouring cells compute the same value for a shared corner, so no seam shows between them.
  auto corner = [seed](int cx, int cy) {
    std::uint32_t h = static_cast<std::uint32_t>(cx) * 374761393u + static_cast<std::uint32_t>(cy) * 668265263u + seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
  };
  // Coordinates must not be negative, or the remainder would be negative too. With cell 4, x 9
  // lies in cell 2 at fx 0.25, which the smoothing curve turns into sx 0.15625.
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

// The ground's ramps in every battlefield palette: 56..75 the ground itself,
// 76..85 a second ground (paths, cracks, seams), 86..95 a third (stones, snow,
// paint), 1..14 small accents.
constexpr int kGround = 56;
// The painters test with >= kSecond for "not plain ground" and < kThird for "not stone or snow",
// so the three ramps must stay in rising order, with the accents below them.
constexpr int kSecond = 76;
constexpr int kThird = 86;
// Both ends are inclusive. The strips take columns 0 to 20 and those from 300 on, so field and
// strips meet without overlapping.
constexpr int kFieldLeft = 21;
constexpr int kFieldRight = 299;

// Maps 0..1 onto count palette entries and clamps the rest: with first 56 and count 20, 0.5 gives
// 66, while 1.0 would give 76 and is held at 75, inside the ramp.
int Level(double n, int first, int count) {
  return first + std::clamp(static_cast<int>(n * count), 0, count - 1);
}

// The weights add up to 1, so the sum stays in 0..1. Each layer has its own seed, so coarse and
// fine patterns do not repeat each other.
double Layered(int x, int y, std::uint32_t seed) {
  return 0.55 * Noise(x, y, 26, seed) + 0.3 * Noise(x, y, 9, seed + 1) + 0.15 * Noise(x, y, 3, seed + 2);
}

template <typename Body>
void EachFieldPixel(Body body) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = kFieldLeft; x <= kFieldRight; ++x) body(x, y);
  }
}

// A flat stone seen from above: lit at the top left, shaded at the bottom right.
void Stone(Canvas& canvas, int cx, int cy, int radius, int light, int dark) {
  for (int y = -radius; y <= radius; ++y) {
    for (int x = -radius; x <= radius; ++x) {
      if (x * x + y * y > radius * radius) continue;
      // Runs from bright at the top left to dim at the bottom right. For radius 3, light 95 and
      // dark 87, the pixel at (-2, -2) becomes 93 and the one at (2, 2) becomes 89. The + 1 keeps
      // the divisor above zero for radius 0.
      const double lit = 0.5 - (x + y) / (4.0 * radius + 1);
      canvas.Set(cx + x, cy + y, dark + static_cast<int>(lit * (light - dark) + 0.5));
    }
  }
  // Draws a shadow one pixel below the lower edge, starting one column in so that it leans to the
  // right. Pixels in the third ramp are spared, so it does not fall on a neighbouring stone.
  for (int x = -radius + 1; x <= radius; ++x) {
    const int y = static_cast<int>(std::sqrt(std::max(0, radius * radius - x * x))) + 1;
    if (canvas.Get(cx + x, cy + y) < kThird) canvas.Set(cx + x, cy + y, kSecond);
  }
}

void Meadow(Canvas& canvas) {
  EachFieldPixel([&](int x, int y) { canvas.Set(x, y, Level(Layered(x, y, 11), kGround, 20)); });
  // two dirt tracks worn by earlier battles
  for (int x = kFieldLeft; x <= kFieldRight; ++x) {
    const double centre = 150 + 16 * std::sin(x / 31.0) + 6 * std::sin(x / 11.0);
    for (int y = static_cast<int>(centre) - 5; y <= static_cast<int>(centre) + 5; ++y) {
      // Grows from 0 on the centre line to about 1 at the rim, with noise added to fray the
      // border: three rows off the centre, a pixel is painted only while its noise is below about
      // 0.91.
      const double edge = std::abs(y - centre) / 5.5 + 0.5 * Noise(x, y, 4, 5);
      if (edge < 1.0) canvas.Set(x, y, Level(1.0 - edge * 0.6 + 0.2 * Noise(x, y, 2, 6), kSecond, 10));
    }
  }
  for (int y = 0; y < kHeight; ++y) {
    // The second track runs from top to bottom, its centre swinging at most 17 columns either side
    // of 200.
    const double centre = 200 + 12 * std::sin(y / 23.0 + 1) + 5 * std::sin(y / 7.0);
    for (int x = static_cast<int>(centre) - 4; x <= static_cast<int>(centre) + 4; ++x) {
      const double edge = std::abs(x - centre) / 4.5 + 0.5 * Noise(x, y, 4, 7);
      if (edge < 1.0) canvas.Set(x, y, Level(1.0 - edge * 0.6 + 0.2 * Noise(x, y, 2, 8), kSecond, 10));
    }
  }
  Dice dice(1);
  for (int n = 0; n < 420; ++n) {  // tufts of grass
    const int x = kFieldLeft + 1 + dice.Roll(kFieldRight - kFieldLeft - 2);
    const int y = 1 + dice.Roll(kHeight - 3);
    // Tufts keep off the tracks, which are already painted in the second ramp; the flowers below
    // do the same.
    if (canvas.Get(x, y) >= kSecond) continue;
    canvas.Set(x, y, kGround + 16 + dice.Roll(4));
    canvas.Set(x - 1, y + 1, kGround + 2);
    canvas.Set(x + 1, y + 1, kGround + 3);
  }
  for (int n = 0; n < 36; ++n) {  // patches of flowers
    const int cx = kFieldLeft + 6 + dice.Roll(kFieldRight - kFieldLeft - 12);
    const int cy = 4 + dice.Roll(kHeight - 8);
    const int hue = dice.Roll(2) == 0 ? 1 : 8;
    for (int k = 0; k < 7; ++k) {
      const int x = cx + dice.Roll(9) - 4;
      const int y = cy + dice.Roll(7) - 3;
      if (canvas.Get(x, y) >= kSecond) continue;
      canvas.Set(x, y, hue + 3 + dice.Roll(4));
      canvas.Set(x + 1, y + 1, kGround + 1);
    }
  }
}

void Desert(Canvas& canvas) {
  EachFieldPixel([&](int x, int y) {
    // Noise bends the straight sine waves into dunes, and squaring the ripple below narrows the
    // crests. The two weights again add up to 1.
    const double ripple = 0.5 + 0.5 * std::sin(x * 0.09 + y * 0.21 + 6 * Noise(x, y, 40, 21));
    const double n = 0.55 * Layered(x, y, 22) + 0.45 * ripple * ripple;
    canvas.Set(x, y, Level(n, kGround, 20));
  });
  // a dry lake bed with its cracks
  for (int y = 20; y < 80; ++y) {
    for (int x = 190; x < 280; ++x) {
      const double dx = (x - 235) / 45.0;
      const double dy = (y - 50) / 28.0;
      // An ellipse around (235, 50), 45 wide and 28 high from its centre; the noise eats into its
      // rim.
      const double d = dx * dx + dy * dy + 0.3 * Noise(x, y, 8, 23);
      if (d < 1.0) canvas.Set(x, y, kGround + 15 + static_cast<int>(Noise(x, y, 5, 24) * 4));
    }
  }
  Dice dice(2);
  for (int n = 0; n < 26; ++n) {
    int x = 195 + dice.Roll(80);
    int y = 26 + dice.Roll(48);
    for (int step = 0; step < 14; ++step) {
      const double dx = (x - 235) / 45.0;
      const double dy = (y - 50) / 28.0;
      // The crack wanders on when it leaves the ellipse but is drawn only inside, so it may come
      // back in.
      if (dx * dx + dy * dy < 0.9) canvas.Set(x, y, kSecond + 3);
      x += dice.Roll(3) - 1;
      y += dice.Roll(3) - 1;
    }
  }
  for (int n = 0; n < 30; ++n) {  // stones
    const int x = kFieldLeft + 6 + dice.Roll(kFieldRight - kFieldLeft - 12);
    const int y = 5 + dice.Roll(kHeight - 10);
    Stone(canvas, x, y, 1 + dice.Roll(3), kThird + 9, kThird + 1);
  }
  for (int n = 0; n < 40; ++n) {  // dry shrubs
    const int x = kFieldLeft + 3 + dice.Roll(kFieldRight - kFieldLeft - 6);
    const int y = 3 + dice.Roll(kHeight - 6);
    for (int k = 0; k < 5; ++k) canvas.Set(x + dice.Roll(5) - 2, y + dice.Roll(3) - 1, 1 + dice.Roll(14));
  }
}

void IceField(Canvas& canvas) {
  EachFieldPixel([&](int x, int y) {
    const double n = Layered(x, y, 31);
    const double snow = Noise(x, y, 30, 33) + 0.25 * Noise(x, y, 6, 34);
    // Snow lies only where its noise passes 0.95, and deepens from there: snow 1.05 with n 0.5
    // gives 0.35, which is index 89. The largest possible result is 0.95, so the ramp is not
    // overrun.
    canvas.Set(x, y, snow > 0.95 ? Level((snow - 0.95) * 2.5 + 0.2 * n, kThird, 10) : Level(n, kGround, 20));
  });
  Dice dice(3);
  for (int n = 0; n < 22; ++n) {  // cracks in the ice
    int x = kFieldLeft + dice.Roll(kFieldRight - kFieldLeft);
    int y = dice.Roll(kHeight);
    int dx = dice.Roll(3) - 1;
    int dy = dice.Roll(2) == 0 ? -1 : 1;
    for (int step = 0; step < 30 + dice.Roll(40); ++step) {
      // Cracks vanish under snow, which was painted before them, and reappear beyond it.
      if (canvas.Get(x, y) < kThird && x >= kFieldLeft && x <= kFieldRight) {
        canvas.Set(x, y, kSecond + 1 + dice.Roll(2));
        // A light pixel to the right gives the crack a bright edge.
        if (canvas.Get(x + 1, y) < kThird && x + 1 <= kFieldRight) canvas.Set(x + 1, y, kGround + 17);
      }
      if (dice.Roll(4) == 0) dx = dice.Roll(3) - 1;
      x += dx;
      y += dy;
      if (dice.Roll(9) == 0) {
        dy = -dy;
      }
    }
  }
  for (int n = 0; n < 160; ++n) {  // frost glints
    const int x = kFieldLeft + dice.Roll(kFieldRight - kFieldLeft);
    const int y = dice.Roll(kHeight);
    canvas.Set(x, y, 10 + dice.Roll(5));
  }
}

void SteelDeck(Canvas& canvas) {
  constexpr int kPlate = 40;
  EachFieldPixel([&](int x, int y) {
    // The offsets shift the plate grid so that its first full seams fall on column 43 and row 36.
    const int px = (x - kFieldLeft + 18) % kPlate;
    const int py = (y + 4) % kPlate;
    int c = kGround + 7 + static_cast<int>(Noise(x, y, 12, 41) * 4);
    if ((x / 3 + y / 3) % 7 == 0 && ((x - kFieldLeft + 18) / kPlate + (y + 4) / kPlate) % 2 == 0) c += 1;  // tread pattern
    // Later lines override earlier ones, so the order decides what wins where they meet: seam over
    // dark edge over bright edge over plate. The plate with its tread reaches kGround + 12 at
    // most, just below the bright edge.
    if (px == 1 || py == 1) c = kGround + 13;
    if (px == kPlate - 1 || py == kPlate - 1) c = kGround + 2;
    if (px == 0 || py == 0) c = kSecond + 1;
    // A rivet near each corner of the plate, with its shadow one pixel down and to the right.
    if ((px == 4 || px == kPlate - 4) && (py == 4 || py == kPlate - 4)) c = kGround + 17;
    if ((px == 5 || px == kPlate - 3) && (py == 5 || py == kPlate - 3)) c = kGround + 1;
    canvas.Set(x, y, c);
  });
  // hazard paint along the top and bottom of the deck
  for (int y = 0; y < kHeight; ++y) {
    if (y > 6 && y < 193) continue;
    for (int x = kFieldLeft; x <= kFieldRight; ++x) {
      // Diagonal stripes six pixels wide: x + y from 24 to 29 gives 4 and is yellow, 30 to 35
      // gives 5 and is dark.
      const bool yellow = ((x + y) / 6) % 2 == 0;
      canvas.Set(x, y, y == 7 || y == 192 ? kSecond : yellow ? kThird + 6 + (y % 3 == 0 ? 1 : 0) : kSecond + 2);
    }
  }
  // a painted ring in the middle and the deck lights
  for (int a = 0; a < 360; ++a) {
    // Skipping every other 12 degrees leaves 15 dashes. One degree at radius 36 is about 0.63
    // pixels, so the dashes have no holes.
    if ((a / 12) % 2 == 1) continue;
    for (int r = 34; r <= 36; ++r) {
      const double angle = a * 3.14159265 / 180.0;
      canvas.Set(160 + static_cast<int>(std::lround(r * std::cos(angle))), 100 + static_cast<int>(std::lround(r * std::sin(angle))),
                 kThird + 3);
    }
  }
  // Lights sit on the horizontal seams, four columns left of the upright ones. This step must
  // follow the plates, which would paint over them.
  for (int x = kFieldLeft + 18; x < kFieldRight; x += kPlate) {
    for (int y = 36; y < 180; y += kPlate) {
      FillBox(canvas, x - 1, y - 1, x + 1, y + 1, 9);
      canvas.Set(x, y, 14);
    }
  }
}

void Ground(Canvas& canvas, int map) {
  switch (map) {
    case 1: Meadow(canvas); break;
    case 2: Desert(canvas); break;
    case 3: IceField(canvas); break;
    // Any number other than 1 to 3 gets the steel deck.
    default: SteelDeck(canvas); break;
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
  // For player 2 right would be 320, so it is limited to the last column.
  Bevel(canvas, left, 0, std::min(right, kWidth - 1), kHeight - 1, colour::kStripBack, colour::kStripLight,
        colour::kStripDark);
  Letter(canvas, art.glyphs, player == 1 ? "P1" : "P2", left, 2, StripPaint);
  // weapon gauge: the game draws rows 91 - 5 * weapon .. 90 in one column
  const int gauge = player == 1 ? 11 : 310;
  FillBox(canvas, gauge - 2, 53, gauge + 2, 92, colour::kSlot);
  FrameBox(canvas, gauge - 3, 52, gauge + 3, 93, colour::kStripLight);
  for (int weapon = 1; weapon <= 7; ++weapon) {
    // Ticks mark the top row of each weapon's step, from row 86 for weapon 1 to row 56 for weapon
    // 7. They stand two columns off the centre, leaving free the column the game draws in.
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
      // These are the five columns next to the field: 16 to 20 for player 1 and 300 to 304 for
      // player 2.
      if (fromInner >= 15) {
        colourIndex = colour::kChannel;  // the specials markers run here
      } else if (fromInner == 14) {
        colourIndex = colour::kStripDark;
      } else {
        static const int kCylinder[14] = {1, 2, 3, 4, 5, 5, 4, 4, 3, 3, 2, 2, 1, 0};
        // The index is reversed for player 1 so that the shading runs the same way from left to
        // right on both bars, with the brightest columns at 9 and 10, and at 314 and 315.
        colourIndex = colour::kBar + kCylinder[player == 1 ? 13 - fromInner : fromInner];
      }
      // A dark line on every tenth row, 108 to 198, divides the bar but leaves the specials
      // channel unbroken.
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
