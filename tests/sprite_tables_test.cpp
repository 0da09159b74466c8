/*
 * Checks the sprite tables that InitSpriteTables fills anew before each test. Sampled entries pin
 * down the index order of frame, column and row, counts and colour limits cover each whole table,
 * and mirror comparisons cover the burst. Indices start at 1, so frame 0, column 0 and row 0 must
 * hold only zeros; a zero entry counts as not drawn.
 */
#include "media/sprite_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SpriteTables : public ::testing::Test {
 protected:
  void SetUp() override { InitSpriteTables(); }
};

TEST_F(SpriteTables, EntriesSitAtTheirFrameColumnAndRow) {
  struct Case {
    std::string table;
    int frame, x, y;
    int value;
  };
  const std::vector<Case> cases = {
      {"shot", 1, 3, 3, 41},    {"shot", 1, 3, 1, 0},     {"shot", 2, 1, 3, 44},    {"shot", 2, 2, 3, 42},
      {"missile", 1, 3, 1, 30}, {"missile", 1, 3, 5, 27}, {"missile", 1, 4, 5, 25}, {"missile", 2, 2, 1, 30},
      {"missile", 3, 5, 2, 28}, {"missile", 4, 5, 3, 18}, {"missile", 5, 4, 2, 18}, {"missile", 6, 5, 2, 24},
      {"missile", 7, 5, 1, 28}, {"missile", 8, 5, 5, 18}, {"missile", 8, 4, 1, 30}, {"orbiter", 1, 2, 1, 52},
      {"orbiter", 1, 5, 6, 52}, {"orbiter", 2, 6, 2, 52}, {"orbiter", 2, 1, 4, 52}, {"mine", 1, 3, 3, 40},
      {"mine", 1, 3, 4, 32},    {"mine", 1, 6, 4, 19},    {"burst", 1, 3, 3, 44},   {"burst", 1, 1, 3, 42},
      {"burst", 1, 2, 5, 40},   {"burst", 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    // No case expects -1, so a table name that matches none of the five fails instead of passing
    // unnoticed.
    int value = -1;
    if (c.table == "shot") value = ShotSprites[c.frame][c.x][c.y];
    if (c.table == "missile") value = MissileSprites[c.frame][c.x][c.y];
    if (c.table == "orbiter") value = OrbiterSprites[c.frame][c.x][c.y];
    if (c.table == "mine") value = MineSprites[c.frame][c.x][c.y];
    if (c.table == "burst") value = BurstSprite[c.frame][c.x][c.y];
    EXPECT_EQ(value, c.value) << c.table << " frame " << c.frame << " at (" << c.x << ", " << c.y << ")";
  }
}

// Drawn entries count and lie in the table's colours; frame 0 and index 0 stay empty.
template <typename Table>
std::vector<int> DrawnPerFrame(const Table& table, int lowest, int highest) {
  // Holds one count per frame, frame 0 included, which is why the expected lists begin with 0.
  std::vector<int> drawn;
  for (std::size_t frame = 0; frame < table.size(); ++frame) {
    int count = 0;
    for (std::size_t x = 0; x < table[frame].size(); ++x) {
      for (std::size_t y = 0; y < table[frame][x].size(); ++y) {
        const int value = table[frame][x][y];
        if (value == 0) continue;
        EXPECT_TRUE(frame > 0 && x > 0 && y > 0) << frame << " " << x << " " << y;
        EXPECT_GE(value, lowest);
        EXPECT_LE(value, highest);
        ++count;
      }
    }
    drawn.push_back(count);
  }
  return drawn;
}

TEST_F(SpriteTables, EveryFrameHoldsItsPictureInItsColours) {
  EXPECT_EQ(DrawnPerFrame(ShotSprites, 41, 44), (std::vector<int>{0, 5, 13}));
  EXPECT_EQ(DrawnPerFrame(MissileSprites, 18, 30), (std::vector<int>{0, 11, 11, 11, 11, 15, 15, 15, 15}));
  EXPECT_EQ(DrawnPerFrame(OrbiterSprites, 52, 55), (std::vector<int>{0, 18, 18}));
  // The mine table has three frames in all, and its frame 2 must be empty.
  EXPECT_EQ(DrawnPerFrame(MineSprites, 19, 40), (std::vector<int>{0, 24, 0}));
  EXPECT_EQ(DrawnPerFrame(BurstSprite, 40, 44), (std::vector<int>{0, 24}));
}

TEST_F(SpriteTables, TheBurstIsSymmetric) {
  for (int x = 1; x <= 6; ++x) {
    for (int y = 1; y <= 6; ++y) {
      // Indices run from 1 to 6, so 7 - x mirrors them: 1 meets 6 and 3 meets 4. Together with the
      // swap of x and y, the 42 at (1, 3) must recur at (6, 3), (1, 4) and (3, 1).
      EXPECT_EQ(BurstSprite[1][x][y], BurstSprite[1][7 - x][y]) << x << ", " << y;
      EXPECT_EQ(BurstSprite[1][x][y], BurstSprite[1][x][7 - y]) << x << ", " << y;
      EXPECT_EQ(BurstSprite[1][x][y], BurstSprite[1][y][x]) << x << ", " << y;
    }
  }
}

}  // namespace
