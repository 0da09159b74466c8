#pragma once
// A 320 x 200 picture of palette indices, the drawing the pictures are
// composed with, and the screen image file the game loads them from.

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 200;

struct Canvas {
  std::array<std::uint8_t, kWidth * kHeight> pixels{};

  void Set(int x, int y, int colour) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) pixels[y * kWidth + x] = static_cast<std::uint8_t>(colour);
  }
  int Get(int x, int y) const {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
    return pixels[y * kWidth + x];
  }
};

// Both corners included.
void FillBox(Canvas& canvas, int x0, int y0, int x1, int y1, int colour);
void FrameBox(Canvas& canvas, int x0, int y0, int x1, int y1, int colour);
void DrawLine(Canvas& canvas, int x0, int y0, int x1, int y1, int colour);
void FillDisc(Canvas& canvas, int cx, int cy, int radius, int colour);
// A panel: filled inside, a light edge at the top and left, a dark one at the bottom and right.
void Bevel(Canvas& canvas, int x0, int y0, int x1, int y1, int fill, int light, int dark);

// A deterministic pseudo-random source, so the tool writes the same files every run.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : state_(seed) {}
  // 0 .. n - 1
  int Roll(int n);

 private:
  std::uint32_t state_;
};

// The screen image file: 0xFD, segment A000h, offset 0, length 63,999, then the body.
std::vector<std::uint8_t> ScreenImageFile(const Canvas& canvas);
// A screen image file whose body is a block buffer: word width * 8, word height, rows.
std::vector<std::uint8_t> BlockImageFile(const std::vector<std::vector<int>>& rows);
