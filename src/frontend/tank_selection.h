#pragma once
// Tank choice on the "choostnk" screen before every match, and the tank files.

// Played when a player takes a tank or a special.
inline constexpr const char* kPickTune = "t255l64o6ccc";

void TankSelection();
void LoadTankPicture(int tank, int picture, int player, int slot);
void DrawSelectionMarker(int marker);
