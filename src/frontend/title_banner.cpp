/*
 * Turns a drawing of '#' and '.' into text rows of block characters, folding two drawing rows into
 * one text row. The rows are built on the first call to TitleBanner and kept, so later calls only
 * hand out a reference to the same array.
 */
#include "frontend/title_banner.h"

namespace {

// Two picture rows per text row: each character cell shows its upper and lower half.
constexpr std::array<const char*, 2 * kBannerRows> kBannerArt = {
    "..###..###...##..#...#.#.....##..#..#.",
    ".#...#.#..#.#..#.#...#.#....#..#.#..#.",
    ".#.....#..#.#..#.#...#.#....#..#.#.#..",
    ".#.....#..#.#..#.#...#.#....#..#.#.#..",
    ".#.###.###..####.#...#.#....#..#.##...",
    ".#...#.#.#..#..#.#...#.#....#..#.##...",
    ".#...#.#..#.#..#..#.#..#....#..#.#.#..",
    ".#...#.#..#.#..#..#.#..#....#..#.#.#..",
    ".#...#.#..#.#..#...#...#....#..#.#..#.",
    "..###..#..#.#..#...#...####..##..#..#.",
};

constexpr char kFullBlock = static_cast<char>(219);
constexpr char kLowerHalf = static_cast<char>(220);
constexpr char kUpperHalf = static_cast<char>(223);

// Both strings of a pair must be equally long, since the upper one's size also bounds the reads
// from the lower. In the first pair, column 1 is '.' over '#' and gives the lower half; column 2
// is '#' over '.' and gives the upper half.
std::array<std::string, kBannerRows> BuildBanner() {
  std::array<std::string, kBannerRows> rows;
  for (int row = 0; row < kBannerRows; ++row) {
    const std::string upper = kBannerArt[2 * row];
    const std::string lower = kBannerArt[2 * row + 1];
    for (std::size_t column = 0; column < upper.size(); ++column) {
      const bool top = upper[column] == '#';
      const bool bottom = lower[column] == '#';
      rows[row] += top ? (bottom ? kFullBlock : kUpperHalf) : (bottom ? kLowerHalf : ' ');
    }
  }
  return rows;
}

}  // namespace

const std::array<std::string, kBannerRows>& TitleBanner() {
  static const std::array<std::string, kBannerRows> banner = BuildBanner();
  return banner;
}
