#pragma once
// The result screens and the return to the menu screen.

void ShowMatchResult();
void ReturnToMenuScreen();
