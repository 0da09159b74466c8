#pragma once
// Tank choice on the "choostnk" screen before every match, and the tank files.

void TankSelection();
void LoadTankPicture(int tank, int picture, int player, int slot);
void DrawSelectionMarker(int marker);
