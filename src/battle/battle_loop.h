#pragma once
// The frame loop of a match and what it does for each player.

void RunBattleLoop();
void HandlePlayerKey(int player);
void DrawHud(int player);
void ShowWorkPage();
