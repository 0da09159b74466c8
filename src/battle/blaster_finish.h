#pragma once
// The finishing move: a blast along the lane that burns the beaten tank.

// True when the player's Special action becomes the finishing move now.
bool BlasterTriggers(int player);
void BlasterFinish(int player);
void DrawBlastDisc(int firstRow, int lastRow, int firstColumn, int lastColumn, int cx, int cy);
