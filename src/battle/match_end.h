#pragma once
// The finishing move, the result screens and the return to the menu screen.

// True when player's Special action becomes the finishing move now.
bool BlasterTriggers(int player);
void BlasterFinish(int player);
void DrawBlastDisc(int firstRow, int lastRow, int firstColumn, int lastColumn, int cx, int cy);
void ShowMatchResult();
void ReturnToMenuScreen();
