#pragma once
// The choice of each player's special attack on the selection screen.

void DrawSpecialIcons();

// Runs the special choice with the tank cursors of the tank choice; false when
// a player backed out with Escape.
bool ChooseSpecials(int cursor1, int cursor2);
