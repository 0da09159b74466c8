#pragma once
// The frame loop of a match and what it does for each player.

void RunBattleLoop();
// One frame: the key, both players' turns, the page shown, the field restored.
void RunBattleFrame();
void HandlePlayerKey(int player);
void DrawHud(int player);
void ShowWorkPage();
