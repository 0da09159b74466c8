#pragma once
// The two options pages: health and speed; keys, map, specials, computer.

void OptionsLeft();
void OptionsRight();
void OptionsSelect();
void DrawOptionsPage();
