#include "media/sprite_tables.h"

#include <cstddef>
#include <iterator>

SpriteTable<2, 5> ShotSprites{};
SpriteTable<8, 5> MissileSprites{};
SpriteTable<2, 6> OrbiterSprites{};
SpriteTable<2, 6> MineSprites{};
SpriteTable<1, 6> BurstSprite{};

namespace {

// Every table in turn, frame by frame, one column per line from the top.
constexpr std::int16_t kSpriteData[] = {
    // ShotSprites frame 1
    0, 0, 0, 0, 0,
    0, 0, 44, 0, 0,
    0, 44, 41, 44, 0,
    0, 0, 44, 0, 0,
    0, 0, 0, 0, 0,
    // ShotSprites frame 2
    0, 0, 44, 0, 0,
    0, 43, 42, 43, 0,
    44, 42, 41, 42, 44,
    0, 43, 42, 43, 0,
    0, 0, 44, 0, 0,
    // MissileSprites frame 1 (up)
    0, 0, 0, 0, 0,
    0, 30, 22, 0, 28,
    30, 28, 20, 26, 27,
    0, 26, 18, 0, 25,
    0, 0, 0, 0, 0,
    // MissileSprites frame 2 (down)
    0, 0, 0, 0, 0,
    30, 0, 30, 22, 0,
    28, 27, 28, 22, 18,
    25, 0, 26, 20, 0,
    0, 0, 0, 0, 0,
    // MissileSprites frame 3 (left)
    0, 0, 30, 0, 0,
    0, 30, 28, 26, 0,
    0, 22, 20, 18, 0,
    0, 0, 22, 0, 0,
    0, 28, 26, 24, 0,
    // MissileSprites frame 4 (right)
    0, 30, 30, 28, 0,
    0, 0, 28, 0, 0,
    0, 30, 28, 26, 0,
    0, 22, 20, 18, 0,
    0, 0, 18, 0, 0,
    // MissileSprites frame 5 (up-left)
    30, 30, 28, 0, 0,
    30, 29, 26, 0, 27,
    28, 26, 20, 24, 0,
    0, 18, 19, 23, 0,
    0, 0, 0, 22, 0,
    // MissileSprites frame 6 (down-left)
    0, 0, 30, 30, 28,
    28, 0, 30, 28, 26,
    0, 26, 20, 26, 24,
    0, 25, 18, 24, 0,
    0, 24, 0, 0, 0,
    // MissileSprites frame 7 (up-right)
    0, 0, 0, 30, 0,
    0, 30, 22, 28, 0,
    30, 28, 20, 27, 0,
    30, 26, 18, 0, 26,
    28, 26, 24, 0, 0,
    // MissileSprites frame 8 (down-right)
    0, 30, 0, 0, 0,
    0, 30, 28, 24, 0,
    0, 28, 27, 22, 24,
    30, 0, 22, 21, 19,
    0, 0, 23, 20, 18,
    // OrbiterSprites frame 1
    0, 0, 0, 0, 0, 0,
    52, 0, 54, 54, 0, 0,
    52, 53, 55, 55, 54, 53,
    53, 54, 55, 55, 53, 52,
    0, 0, 54, 54, 0, 52,
    0, 0, 0, 0, 0, 0,
    // OrbiterSprites frame 2
    0, 0, 53, 52, 52, 0,
    0, 0, 54, 53, 0, 0,
    0, 54, 55, 55, 54, 0,
    0, 54, 55, 55, 54, 0,
    0, 0, 53, 54, 0, 0,
    0, 52, 52, 53, 0, 0,
    // MineSprites frame 1
    0, 0, 31, 29, 0, 0,
    0, 31, 27, 25, 25, 0,
    31, 27, 40, 32, 21, 21,
    29, 25, 29, 27, 19, 19,
    0, 25, 21, 19, 19, 0,
    0, 0, 21, 19, 0, 0,
    // MineSprites frame 2 (empty)
    0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0,
    // BurstSprite
    0, 0, 42, 42, 0, 0,
    0, 40, 43, 43, 40, 0,
    42, 43, 44, 44, 43, 42,
    42, 43, 44, 44, 43, 42,
    0, 40, 43, 43, 40, 0,
    0, 0, 42, 42, 0, 0,
};
static_assert(std::size(kSpriteData) == 430);

// Frame 0 and column and row 0 of every table stay unused.
template <typename Table>
void FillTable(Table& table, std::size_t& next) {
  for (std::size_t frame = 1; frame < table.size(); ++frame) {
    for (std::size_t x = 1; x < table[frame].size(); ++x) {
      for (std::size_t y = 1; y < table[frame][x].size(); ++y) table[frame][x][y] = kSpriteData[next++];
    }
  }
}

}  // namespace

void InitSpriteTables() {
  std::size_t next = 0;
  FillTable(ShotSprites, next);
  FillTable(MissileSprites, next);
  FillTable(OrbiterSprites, next);
  FillTable(MineSprites, next);
  FillTable(BurstSprite, next);
}
