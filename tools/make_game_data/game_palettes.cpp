/*
 * Builds 256-colour palettes with levels from 0 to 63, mostly as straight blends between a few
 * stops, and prints a palette as text. StandardPalette starts from black, fills its own ranges and
 * adds the shared colours. The intro, map and menu palettes each take a copy of it and overwrite
 * ranges, so there the last write to an index decides its colour.
 */
#include "game_palettes.h"

namespace {

void Put(Palette& palette, int index, Rgb rgb) { palette[index] = rgb; }

Rgb Toward(Rgb rgb, Rgb target, double amount) {
  Rgb out{};
  // Amount 0 gives rgb and 1 gives target. Adding 0.5 before the cast rounds to the nearest level,
  // which holds for values that are not negative: from 10 to 20 at 0.25 is 12.5, stored as 13.
  for (int k = 0; k < 3; ++k) out[k] = static_cast<int>(rgb[k] + (target[k] - rgb[k]) * amount + 0.5);
  return out;
}

// Sets first..last to a straight blend from one colour to another.
void Blend(Palette& palette, int first, int last, Rgb from, Rgb to) {
  for (int index = first; index <= last; ++index) {
    // A range of one index would divide by zero, so it takes the end colour instead.
    const double t = last == first ? 1.0 : static_cast<double>(index - first) / (last - first);
    palette[index] = Toward(from, to, t);
  }
}

// Several blends end to end: stops at (index, colour).
void Ramp(Palette& palette, std::initializer_list<std::pair<int, Rgb>> stops) {
  const auto* previous = stops.begin();
  // Neighbouring blends share a stop, which is written twice with the same colour. The list needs
  // at least one stop, and the indices must rise, since Blend writes nothing when last lies below
  // first.
  for (const auto* stop = previous + 1; stop != stops.end(); previous = stop, ++stop) {
    Blend(palette, previous->first, stop->first, previous->second, stop->second);
  }
}

Rgb Scale(Rgb rgb, double factor) {
  Rgb out{};
  for (int k = 0; k < 3; ++k) out[k] = static_cast<int>(rgb[k] * factor + 0.5);
  return out;
}

void TextRamp(Palette& palette, int shift, int first, int last) {
  for (int index = first; index <= last; ++index) {
    // The range and shift must keep the level within 0..63. With shift 0, index 95 gives {63, 31,
    // 0}; with shift 155, index 250 gives the same colour.
    const int level = index - 32 - shift;
    palette[index] = {level, level / 2, 0};
  }
}

// Body colour and lamp colour of each tank.
struct TankHue {
  Rgb body;
  Rgb lamp;
};
constexpr std::array<TankHue, 6> kTankHues{{
    {{54, 12, 8}, {63, 60, 20}},   // 1 red
    {{14, 28, 60}, {40, 63, 63}},  // 2 blue
    {{58, 46, 10}, {63, 20, 8}},   // 3 gold
    {{42, 18, 54}, {63, 40, 63}},  // 4 violet
    {{46, 48, 50}, {20, 63, 20}},  // 5 steel
    {{8, 46, 38}, {63, 63, 40}},   // 6 teal
}};

void SharedColours(Palette& palette) {
  Put(palette, 0, {0, 0, 0});
  Put(palette, colour::kEmber, {18, 4, 2});
  Ramp(palette, {{16, {4, 0, 0}},
                 {19, {20, 2, 0}},
                 {23, {46, 10, 0}},
                 {26, {62, 28, 2}},
                 {29, {63, 48, 14}},
                 {31, {63, 63, 52}}});
  Put(palette, colour::kMineCore, {16, 14, 14});
  Put(palette, colour::kPlayer1Blue, {28, 48, 63});
  Put(palette, colour::kWhite, {63, 63, 63});
  Put(palette, colour::kOrange, {63, 32, 0});
  Put(palette, colour::kGold, {63, 50, 8});
  Put(palette, colour::kPaleYellow, {63, 63, 38});
  Put(palette, colour::kPlasma + 0, {46, 63, 63});
  Put(palette, colour::kPlasma + 1, {24, 52, 63});
  Put(palette, colour::kPlasma + 2, {12, 34, 63});
  Put(palette, colour::kPlayer2Red, {63, 14, 8});
  for (int t = 0; t < 6; ++t) {
    // Each tank owns ten indices in the order of kTankHues, so t = 2 starts at 96 + 20 = 116.
    // Picture art that uses these offsets depends on the order of the ten lines below.
    const int base = colour::kTanks + colour::kTankColours * t;
    const Rgb body = kTankHues[t].body;
    Put(palette, base + 0, Scale(body, 0.14));            // outline
    // The tracks are pulled 70 percent of the way to grey, so they keep only a tint of the body.
    // For the red tank, {54, 12, 8} scales to {11, 2, 2} and ends as {13, 10, 10}.
    Put(palette, base + 1, Toward(Scale(body, 0.2), {14, 14, 14}, 0.7));  // track dark
    Put(palette, base + 2, Toward(Scale(body, 0.3), {30, 30, 28}, 0.7));  // track light
    Put(palette, base + 3, Scale(body, 0.55));            // body dark
    Put(palette, base + 4, Scale(body, 0.78));            // body mid
    Put(palette, base + 5, body);                         // body light
    Put(palette, base + 6, Toward(body, {63, 63, 63}, 0.5));  // highlight
    Put(palette, base + 7, Toward(Scale(body, 0.3), {16, 16, 18}, 0.6));  // barrel dark
    Put(palette, base + 8, Toward(body, {44, 44, 46}, 0.6));  // barrel light
    Put(palette, base + 9, kTankHues[t].lamp);            // lamp
  }
  Put(palette, colour::kStripBack, {5, 6, 10});
  Put(palette, colour::kStripLight, {24, 26, 34});
  Put(palette, colour::kStripDark, {2, 2, 4});
  Ramp(palette, {{colour::kBar, {2, 10, 3}}, {colour::kBar + 3, {16, 50, 14}}, {colour::kBar + 5, {46, 63, 40}}});
  Put(palette, colour::kLabel, {50, 54, 63});
  Put(palette, colour::kLabelMid, {32, 36, 50});
  Put(palette, colour::kLabelShadow, {3, 3, 7});
  Put(palette, colour::kTick, {30, 32, 42});
  Put(palette, colour::kChannel, {8, 8, 14});
  Put(palette, colour::kSlot, {1, 1, 3});
}

}  // namespace

Palette StandardPalette() {
  Palette palette{};
  Blend(palette, 1, 14, {4, 4, 5}, {58, 58, 60});
  // The text ramp is set in three pieces to leave out 40..44 and 52..55, which SharedColours
  // fills.
  TextRamp(palette, 0, 33, 39);
  TextRamp(palette, 0, 45, 51);
  TextRamp(palette, 0, 56, 95);
  Ramp(palette, {{colour::kSteel, {3, 5, 10}}, {colour::kSteel + 9, {20, 28, 42}}, {colour::kSteel + 14, {50, 56, 63}}});
  Ramp(palette, {{colour::kBrass, {8, 4, 0}}, {colour::kBrass + 10, {50, 36, 8}}, {colour::kBrass + 15, {63, 60, 36}}});
  Ramp(palette, {{colour::kNight, {1, 1, 4}}, {colour::kNight + 15, {18, 14, 40}}});
  Ramp(palette, {{colour::kBlueInk, {0, 2, 10}}, {colour::kBlueInk + 10, {10, 30, 63}}, {colour::kBlueInk + 15, {44, 54, 63}}});
  Ramp(palette, {{colour::kRedInk, {10, 0, 0}}, {colour::kRedInk + 10, {63, 12, 8}}, {colour::kRedInk + 15, {63, 46, 40}}});
  Blend(palette, 251, 255, {10, 10, 12}, {40, 40, 44});
  // These indices do not overlap the ranges set above, so both groups survive whole.
  SharedColours(palette);
  return palette;
}

Palette IntroPalette() {
  Palette palette = StandardPalette();
  // night ground, tread prints and scorch marks behind the title pictures
  Ramp(palette, {{56, {2, 2, 4}}, {66, {9, 9, 12}}, {75, {18, 17, 19}}});
  // The stops at 80 and 81 are neighbours, so nothing lies between them and the colour jumps
  // there: this gives two short ramps, a dark one and a lighter one, instead of a single blend.
  Ramp(palette, {{76, {3, 3, 4}}, {80, {5, 5, 6}}, {81, {12, 11, 12}}, {85, {15, 14, 15}}});
  Ramp(palette, {{86, {1, 0, 0}}, {90, {6, 3, 2}}, {95, {10, 8, 9}}});
  return palette;
}

Palette MapPalette(int map) {
  Palette palette = StandardPalette();
  // the pause letters "Paused" in 188..250 and apply the table afterwards
  TextRamp(palette, 155, 187, 250);
  // Each case refills 56..95 and 1..14 completely, so none of the standard colours show through
  // there. The pieces 33..39 and 45..51 keep the text ramp. Any number other than 1, 2 or 3 gets
  // the steel deck.
  switch (map) {
    case 1:  // meadow
      Ramp(palette, {{56, {6, 14, 5}}, {66, {14, 26, 10}}, {75, {24, 34, 14}}});
      Ramp(palette, {{76, {14, 10, 5}}, {85, {30, 22, 12}}});
      Ramp(palette, {{86, {20, 20, 18}}, {95, {40, 40, 36}}});
      // The meadow alone splits 1..14 into two separate ramps of seven.
      Blend(palette, 1, 7, {40, 34, 8}, {54, 50, 30});
      Blend(palette, 8, 14, {30, 12, 30}, {50, 30, 44});
      break;
    case 2:  // desert
      Ramp(palette, {{56, {24, 16, 8}}, {66, {38, 28, 14}}, {75, {46, 36, 20}}});
      Ramp(palette, {{76, {14, 9, 5}}, {85, {30, 20, 11}}});
      Ramp(palette, {{86, {18, 16, 14}}, {95, {36, 32, 28}}});
      Blend(palette, 1, 14, {10, 16, 6}, {24, 34, 12});
      break;
    case 3:  // ice
      Ramp(palette, {{56, {18, 24, 32}}, {66, {30, 38, 46}}, {75, {42, 48, 54}}});
      Ramp(palette, {{76, {6, 10, 18}}, {85, {16, 24, 34}}});
      Ramp(palette, {{86, {32, 37, 44}}, {95, {46, 50, 57}}});
      Blend(palette, 1, 14, {30, 40, 50}, {46, 54, 62});
      break;
    default:  // steel deck
      Ramp(palette, {{56, {6, 7, 9}}, {66, {14, 15, 18}}, {75, {24, 25, 28}}});
      Ramp(palette, {{76, {3, 3, 5}}, {85, {10, 10, 13}}});
      Ramp(palette, {{86, {30, 24, 2}}, {95, {50, 42, 6}}});
      Blend(palette, 1, 14, {4, 18, 16}, {24, 63, 56});
      break;
  }
  return palette;
}

Palette MenuPalette() {
  Palette palette = StandardPalette();
  // Unlike the standard palette, this ramp has no gaps: it overwrites the shared colours at 32,
  // 40..44 and 52..55.
  TextRamp(palette, 0, 32, 95);
  // Doubling reaches 60 at index 30, still within six bits. Index 31 keeps the hot end of the fire
  // ramp.
  for (int i = 0; i <= 30; ++i) palette[i] = {0, 2 * i, 0};
  return palette;
}

std::string PaletteText(const Palette& palette) {
  std::string text;
  for (const Rgb& rgb : palette) {
    // The index is not written, so a line's position is what ties it to its colour.
    text += std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]) + "\r\n";
  }
  return text;
}
