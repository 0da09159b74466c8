#pragma once
// The title sequence, drawn straight on the screen, and the row scroll it shares
// with the closing credits.

#include "frame/game_state.h"

void RunTitle();
void ScrollSurfaceUp(int rows, Surface& surface);
