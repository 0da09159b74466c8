#pragma once
// The main menu's star field: stars fly out from the centre of the screen and
// show only where the background is darker than they are.

#include <array>
#include <cstdint>

struct MenuStar {
  float x;
  float y;
  float z;
  std::int16_t dx;
  std::int16_t dy;
  std::int16_t dz;
};

inline constexpr int kStarCount = 50;

// Back to the centre with new steps; a step of 0 is allowed.
void LaunchStar(MenuStar& star);
// Draws the star into the WorkPage, moves it, and relaunches it once it is
// far enough out, with steps that are all non-zero.
void DrawAndMoveStar(MenuStar& star);
