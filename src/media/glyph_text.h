#pragma once
// Text in the game's own 11 x 11 glyphs, one text file per character code.

#include <string>

#include "frame/game_state.h"

void DrawGlyphText(const std::string& text, float column, float row, Surface& surface, int colourShift);
