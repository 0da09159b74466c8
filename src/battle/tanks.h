#pragma once
// Tank drawing, the tank hit test, and the health bars kept in the battlefield file.

void DrawTank(int player, int picture, int x, int y);
int TankPixelHit(int player, int x, int y);
void LowerHealthBar(int player, int entry);
