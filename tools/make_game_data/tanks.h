#pragma once
// The six tanks: pictures per facing, their description and picture files.

#include <array>
#include <string>
#include <vector>

#include "canvas.h"

inline constexpr int kTankCount = 6;
inline constexpr int kTankPixels = 20;

// [row][column] colour indices, 0 transparent.
using TankPicture = std::array<std::array<int, kTankPixels>, kTankPixels>;

struct Tank {
  std::string name;
  std::array<TankPicture, 5> facings;  // 1 left, 2 right, 3 up, 4 down
};

std::vector<Tank> BuildTanks(const std::string& artDir);

// Draws a picture with its pixel (1, 1) at (x + 1, y + 1), as the game does.
void DrawTankPicture(Canvas& canvas, const TankPicture& picture, int x, int y, int scale = 1);

// "tank" + t + f + ".tpc": a number, w, h, a text; the picture must fit w * h units of 4 bytes.
std::string TankDescriptionText(int tank, const Tank& description);
std::vector<std::uint8_t> TankPictureFile(const TankPicture& picture);
