/*
 * Keeps the game's colours in PaletteTable and sends them to the display's DAC. Loading a palette
 * or writing the text ramp changes only the table, so nothing is seen until ApplyPalette or a fade
 * runs. BlankPalette, SetDacEntry and the fades change only the DAC, which leaves the table ready
 * to restore the colours. ReadDacPalette goes the other way and overwrites the table.
 */
#include "media/palette.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "frame/fatal_error.h"
#include "frame/game_state.h"
#include "frame/item_reader.h"
#include "frame/numbers.h"
#include "platform/platform.h"

namespace {

// Components are numbered 1 to 3 for red, green and blue; index 0 is left unused here.
constexpr int kColours = 256;

// One float per component of every colour, [component][colour] like PaletteTable.
using FadeLevels = std::array<std::array<float, kColours>, 4>;

// The port takes the low 8 bits of each level; the DAC keeps 6 of them.
void SendEntry(int index, long red, long green, long blue) {
  // Masking wraps and does not clamp: a level of -1 goes out as 255.
  platform::WriteDac(index, static_cast<int>(red & 0xFF), static_cast<int>(green & 0xFF),
                     static_cast<int>(blue & 0xFF));
}

// A palette number is read as a single and stored rounded into a 16-bit level.
std::int16_t ReadLevel(TextItems& file, const std::string& path) {
  double value = file.ReadNumber();
  // Written as a negated range test so that a NaN is refused as well.
  if (!(value >= -32768.5 && value <= 32767.5)) FatalError(kIllegalFunctionCall, path);
  long level = RoundHalfEven(static_cast<float>(value));
  // The first test lets 32767.5 through, which rounds to the even 32768 and no longer fits 16
  // bits.
  if (level < -32768 || level > 32767) FatalError(kIllegalFunctionCall, path);
  return static_cast<std::int16_t>(level);
}

}  // namespace

void LoadPalette(const std::string& name) {
  const std::string path = "data\\" + name + ".pal";
  TextItems file(path);
  for (int c = 0; c < kColours; ++c) {
    for (int component = 1; component <= 3; ++component) game.PaletteTable[component][c] = ReadLevel(file, path);
  }
}

void ApplyPalette() {
  for (int c = 0; c < kColours; ++c) {
    SendEntry(c, game.PaletteTable[1][c], game.PaletteTable[2][c], game.PaletteTable[3][c]);
  }
}

void BlankPalette() {
  for (int c = 0; c < kColours; ++c) SendEntry(c, 0, 0, 0);
}

void ReadDacPalette() {
  for (int c = 0; c < kColours; ++c) {
    std::uint8_t red = 0, green = 0, blue = 0;
    platform::ReadDac(c, red, green, blue);
    game.PaletteTable[1][c] = red;
    game.PaletteTable[2][c] = green;
    game.PaletteTable[3][c] = blue;
  }
}

// Each component rises by 1/63 of its own target, so all colours arrive at about the same time. A
// target of 10 has reached 1.11 after 7 passes and is sent as 1. If rounding costs one extra step,
// the overshoot is below 1 for targets under 63, and the floor removes it.
void FadeIn() {
  FadeLevels level{};
  bool changed = true;
  while (changed) {
    changed = false;
    for (int c = 0; c < kColours; ++c) {
      for (int component = 1; component <= 3; ++component) {
        const double target = game.PaletteTable[component][c];
        float& current = level[component][c];
        if (current < target) {
          current = static_cast<float>(static_cast<double>(current) + target / 63.0);
          changed = true;
        }
      }
      SendEntry(c, FloorInt(level[1][c]), FloorInt(level[2][c]), FloorInt(level[3][c]));
    }
    platform::WaitRetrace();
  }
}

// Each component loses one level per pass, so dark colours vanish first: 10 is gone after 10
// passes, 63 after 63. The loop ends after one further pass in which nothing changed.
void FadeOut() {
  FadeLevels level{};
  for (int component = 1; component <= 3; ++component) {
    for (int c = 0; c < kColours; ++c) level[component][c] = game.PaletteTable[component][c];
  }
  bool changed = true;
  while (changed) {
    changed = false;
    for (int c = 0; c < kColours; ++c) {
      for (int component = 1; component <= 3; ++component) {
        float& current = level[component][c];
        if (current > 0) {
          current -= 1;
          changed = true;
        }
      }
      SendEntry(c, RoundHalfEven(level[1][c]), RoundHalfEven(level[2][c]), RoundHalfEven(level[3][c]));
    }
    platform::WaitRetrace();
  }
}

// Fills 64 entries from 32 + shift, so shift must lie in -32 to 160; 160 ends exactly at entry
// 255. The last colour is red 63, green 31, blue 0.
void WriteTextRamp(int shift) {
  for (int i = 0; i <= 63; ++i) {
    const long index = 32L + shift + i;
    if (index < 0 || index >= kColours) FatalError(kSubscriptOutOfRange, "PaletteTable");
    game.PaletteTable[1][index] = static_cast<std::int16_t>(i);
    game.PaletteTable[2][index] = static_cast<std::int16_t>(i / 2);
    game.PaletteTable[3][index] = 0;
  }
}

// All three levels are checked before the write, so a bad one changes nothing. The table is not
// updated, and the next ApplyPalette replaces this colour.
void SetDacEntry(int index, int red, int green, int blue) {
  for (int level : {red, green, blue}) {
    if (level < 0 || level > 63) FatalError(kIllegalFunctionCall, "SetDacEntry");
  }
  platform::WriteDac(index, red, green, blue);
}
