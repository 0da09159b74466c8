#pragma once
// The seven weapons, the three specials, and the shot slots' flight.

#include <cstdint>

#include "frame/game_state.h"

// The last slot of each player's ring; after it comes slot 1.
inline constexpr int kLastShotSlot = kShotSlots - 1;
// Played when a shot or a beam hits a tank.
inline constexpr const char* kHitTune = "mbt255l64o1cgabo3ao2ef";

void FireWeapon(int player);
// The Special action: the preparation, then BlasterFinish or UseSpecial.
void SpecialAction(int player);
void UseSpecial(int player);
void UpdateShot(int kind, int player, int slot);
void CheckShotBounds(int player, int slot);

// The step direction of a facing: 1 left, 2 right, 3 up, 4 down.
void FacingVector(int facing, int& dx, int& dy);

// Squared distance of two points, exact for any 16-bit coordinates.
inline std::int64_t SquaredDistance(long ax, long ay, long bx, long by) {
  return static_cast<std::int64_t>(ax - bx) * (ax - bx) + static_cast<std::int64_t>(ay - by) * (ay - by);
}
