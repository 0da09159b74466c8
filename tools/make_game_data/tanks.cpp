/*
 * Builds the six tanks from one drawing each and turns them into canvas pixels and game files. The
 * art shows a tank facing up; BuildTanks maps its letters to that tank's own block of colours and
 * derives the other three facings by rotation. A change to the drawing or legend thus reaches
 * every facing.
 */
#include "tanks.h"

#include "art_source.h"
#include "game_palettes.h"

namespace {

// Gives the place of a letter within a tank's colours. The -1 also comes back for '.', which the
// caller tells apart from an unknown letter.
int LegendOffset(char pixel) {
  switch (pixel) {
    case 'o': return 0;
    case 't': return 1;
    case 'T': return 2;
    case 'd': return 3;
    case 'm': return 4;
    case 'l': return 5;
    case 'h': return 6;
    case 'b': return 7;
    case 'B': return 8;
    case 'x': return 9;
    default: return -1;
  }
}

}  // namespace

std::vector<Tank> BuildTanks(const std::string& artDir) {
  const std::vector<ArtBlock> art = ReadArt(artDir + "/tanks.txt");
  std::vector<Tank> tanks;
  for (int t = 1; t <= kTankCount; ++t) {
    const ArtBlock& block = FindArt(art, "tank", t);
    if (block.rows.size() != kTankPixels) ToolFailure("tank " + std::to_string(t) + " needs 20 rows");
    Tank tank;
    tank.name = block.name;
    TankPicture& up = tank.facings[3];
    for (int row = 0; row < kTankPixels; ++row) {
      if (block.rows[row].size() != kTankPixels) ToolFailure("tank " + std::to_string(t) + " needs 20 columns");
      for (int column = 0; column < kTankPixels; ++column) {
        const char pixel = block.rows[row][column];
        const int offset = LegendOffset(pixel);
        if (offset < 0 && pixel != '.') ToolFailure(std::string("tank art: unknown pixel ") + pixel);
        // The same letter lands in a different block for each tank: 'd' in tank 2 is kTanks +
        // kTankColours + 3.
        up[row][column] = offset < 0 ? 0 : colour::kTanks + colour::kTankColours * (t - 1) + offset;
      }
    }
    const int last = kTankPixels - 1;
    // Needs the up facing complete, as it reads pixels from all over it. The up pixel at row 0,
    // column 10 moves to row 9, column 0 facing left, row 10, column 19 facing right and row 19,
    // column 9 facing down.
    for (int row = 0; row < kTankPixels; ++row) {
      for (int column = 0; column < kTankPixels; ++column) {
        tank.facings[1][row][column] = up[column][last - row];         // turned left
        tank.facings[2][row][column] = up[last - column][row];         // turned right
        tank.facings[4][row][column] = up[last - row][last - column];  // turned round
      }
    }
    tanks.push_back(tank);
  }
  return tanks;
}

void DrawTankPicture(Canvas& canvas, const TankPicture& picture, int x, int y, int scale) {
  for (int row = 0; row < kTankPixels; ++row) {
    for (int column = 0; column < kTankPixels; ++column) {
      if (picture[row][column] == 0) continue;
      // Box corners are inclusive: at scale 2, column 0 covers x + 1 to x + 2 and column 1 covers
      // x + 3 to x + 4.
      FillBox(canvas, x + 1 + column * scale, y + 1 + row * scale, x + (column + 1) * scale, y + (row + 1) * scale,
              picture[row][column]);
    }
  }
}

std::string TankDescriptionText(int tank, const Tank& description) {
  // 20 x 20 units of 4 bytes hold the 411-byte picture file with room to spare
  return std::to_string(tank) + ",20,20,\"" + description.name + "\"\r\n";
}

std::vector<std::uint8_t> TankPictureFile(const TankPicture& picture) {
  std::vector<std::vector<int>> rows;
  for (const auto& row : picture) rows.emplace_back(row.begin(), row.end());
  return BlockImageFile(rows);
}
