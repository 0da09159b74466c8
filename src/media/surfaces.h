#pragma once
// The two drawing surfaces (video memory and the WorkPage), the game's own
// clipped pixel write and read, and the display operations on video memory.

#include <cstdint>
#include <string>
#include <vector>

#include "frame/game_state.h"

// The visible surface.
Surface& VideoMemory();

void PlotPixel(Surface& surface, int origin, int x, int y, int colour);
int ReadPixel(const Surface& surface, int origin, int x, int y);

// Block buffer: word width * 8, word height, then rows of pixel bytes. Its
// size is the capacity the caller reserved.
using BlockBuffer = std::vector<std::uint8_t>;

void ClearScreen();
void ScreenPoint(int x, int y, int colour);
// mode 0: line; 1: rectangle outline; 2: filled rectangle.
void ScreenLine(int x1, int y1, int x2, int y2, int colour, int mode);
void ScreenCircle(int x, int y, int radius, int colour);
int ScreenReadPoint(int x, int y);
void GetBlock(int x1, int y1, int x2, int y2, BlockBuffer& buffer);
void PutBlock(int x, int y, const BlockBuffer& buffer);
void SetTextColour(int colour);
void SetTextCursor(int row, int column);
void PrintText(const std::string& text);
