#pragma once
// Writing the game directory and the preview pictures.

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"
#include "game_palettes.h"

// Writes a file below dir, making its directories.
void WriteOut(const std::string& dir, const std::string& relativePath, const std::vector<std::uint8_t>& bytes);
void WriteOut(const std::string& dir, const std::string& relativePath, const std::string& text);

// A PNG of the picture as the display shows it through the palette, at twice the size.
void WritePreview(const std::string& path, const Canvas& canvas, const Palette& palette);
