#pragma once
// The palette layout every picture, sprite and effect of the game relies on,
// and the six palette files built on it.
//
//   0         black everywhere
//   1..14     the picture's own colours
//   15..31    shared fire ramp, 16 dark to 31 white hot (missiles, title, burnt tanks)
//   32, 40..44, 52..55  shared effect colours (mines, shots, bursts, markers, gauges, blasts)
//   33..39, 45..51, 56..95  the text ramp in "standard"; the picture's own elsewhere
//   96..155   shared: six tanks of ten colours each
//   156..171  shared: the battlefield side strips and health bars (157 unused)
//   172..186, 251..255  the picture's own colours
//   187..250  battlefields: the text ramp the pause writes there; elsewhere the picture's own

#include <array>
#include <string>

using Rgb = std::array<int, 3>;
using Palette = std::array<Rgb, 256>;

namespace colour {
inline constexpr int kEmber = 15;
inline constexpr int kFire = 16;  // 16..31
inline constexpr int kMineCore = 32;
// Player 1 is blue and player 2 red everywhere: their weapon gauges in battle,
// their selection markers, their names in the pictures.
inline constexpr int kPlayer1Blue = 40;  // also the special choice box, burst corners, the mine's core
inline constexpr int kWhite = 41;
inline constexpr int kOrange = 42;
inline constexpr int kGold = 43;
inline constexpr int kPaleYellow = 44;
inline constexpr int kPlasma = 52;  // 52 pale .. 54 deep
inline constexpr int kPlayer2Red = 55;  // also the orbiter's core
inline constexpr int kTanks = 96;
inline constexpr int kTankColours = 10;
// side strips
inline constexpr int kStripBack = 156;
inline constexpr int kStripLight = 158;
inline constexpr int kStripDark = 159;
inline constexpr int kBar = 160;  // 160 edge .. 165 brightest
inline constexpr int kLabel = 166;
inline constexpr int kLabelMid = 167;
inline constexpr int kLabelShadow = 168;
inline constexpr int kTick = 169;
inline constexpr int kChannel = 170;
inline constexpr int kSlot = 171;
// the standard palette's own colours (menus, selection screen)
inline constexpr int kSteel = 172;  // 172 dark .. 186 bright, blue steel
inline constexpr int kBrass = 187;  // 187 dark .. 202 bright
inline constexpr int kNight = 203;  // 203 .. 218 deep blue-violet
inline constexpr int kBlueInk = 219;  // 219 .. 234 player 1's blue, for lettering
inline constexpr int kRedInk = 235;   // 235 .. 250 player 2's red, for lettering
}  // namespace colour

Palette StandardPalette();
Palette IntroPalette();
Palette MapPalette(int map);
// "standard" as the main menu shows it: a green ramp in 0..30, the text ramp in 32..95.
Palette MenuPalette();

// 768 numbers, one colour a line.
std::string PaletteText(const Palette& palette);
