/*
 * Tests how the 320 by 200 picture is stretched to a window. FitPicture chooses a 4:3 area,
 * AxisTaps works out for each output row or column which source pixel it shows and how much of the
 * next one to mix in, and PictureScaler writes the 32-bit pixels in the colours that DacColours
 * supplies. The tables are checked through sums of weights, the scaler through pixels in a buffer
 * filled with a marker value beforehand.
 */
#include "platform/sdl/picture_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::Surface;

using platform::sdl::AxisTaps;
using platform::sdl::FitPicture;
using platform::sdl::PictureArea;
using platform::sdl::PictureScaler;
using platform::sdl::SourceRows;

// How many output pixels each source pixel fills, summed over the axis.
std::vector<double> SourceWeights(int sourceSize, const std::vector<platform::sdl::Tap>& taps) {
  std::vector<double> weights(sourceSize);
  for (const auto& tap : taps) {
    // A tap's next is the second pixel's share in 256ths: 64 splits the output pixel 0.75 to 0.25.
    // It is 0 where nothing is mixed, and the test for that also keeps tap.first + 1 inside the
    // vector at the last pixel.
    weights[tap.first] += (256 - tap.next) / 256.0;
    if (tap.next != 0) weights[tap.first + 1] += tap.next / 256.0;
  }
  return weights;
}

SourceRows AllRows() {
  SourceRows rows;
  rows.fill(true);
  return rows;
}

struct WindowCase {
  int width, height;
  PictureArea area;
};

TEST(PictureScaler, FitsTheFourByThreePictureCentredWithBlackBorders) {
  const WindowCase cases[] = {
      {960, 720, {0, 0, 960, 720}},      {1280, 1024, {0, 32, 1280, 960}}, {1200, 600, {200, 0, 800, 600}},
      {320, 240, {0, 0, 320, 240}},      {1920, 1080, {240, 0, 1440, 1080}}, {961, 721, {0, 0, 961, 720}},
  };
  // The area is the largest 4:3 size that fits, and the leftover is halved: 1280 wide gives 960
  // high, and 1024 - 960 = 64 leaves 32 above. At 961 x 721 the height 720.75 is cut to 720, and
  // the single spare row halves to 0.
  for (const WindowCase& c : cases) {
    const PictureArea area = FitPicture(c.width, c.height);
    EXPECT_EQ(area.x, c.area.x) << c.width << " x " << c.height;
    EXPECT_EQ(area.y, c.area.y) << c.width << " x " << c.height;
    EXPECT_EQ(area.width, c.area.width) << c.width << " x " << c.height;
    EXPECT_EQ(area.height, c.area.height) << c.width << " x " << c.height;
  }
}

// Every source row and column carries the same weight, and only the one output
// pixel astride a boundary blends: two neighbours, never more.
TEST(PictureScaler, TablesGiveEverySourcePixelTheSameWeightAndBlendOnlyAtBoundaries) {
  for (const auto& [width, height] : {std::pair{960, 720}, {1280, 1024}, {1200, 600}, {320, 240}}) {
    const PictureArea area = FitPicture(width, height);
    for (const auto& [source, output] : {std::pair{kScreenWidth, area.width}, {kScreenHeight, area.height}}) {
      const auto taps = AxisTaps(source, output);
      ASSERT_EQ(static_cast<int>(taps.size()), output);
      const double each = static_cast<double>(output) / source;
      for (double weight : SourceWeights(source, taps)) EXPECT_NEAR(weight, each, 1.0 / 128) << source << " to " << output;
      int blends = 0;
      for (std::size_t i = 0; i < taps.size(); ++i) {
        if (i > 0) {
          EXPECT_GE(taps[i].first, taps[i - 1].first);
        }
        if (taps[i].next != 0) {
          ++blends;
          EXPECT_LT(taps[i].first + 1, source);
          // Below twice the size every output pixel may straddle a boundary.
          if (i > 0 && output >= 2 * source) {
            EXPECT_EQ(taps[i - 1].next, 0) << "two blends in a row at " << i;
          }
        }
      }
      // Whole multiples keep every boundary on a pixel edge.
      if (output % source == 0) {
        EXPECT_EQ(blends, 0);
      }
      // Between n source pixels lie n - 1 boundaries, and each can have one blended pixel at most.
      EXPECT_LE(blends, source - 1);
    }
  }
}

TEST(PictureScaler, ASmallerOutputTakesTheNearestSourcePixel) {
  const auto taps = AxisTaps(320, 160);
  ASSERT_EQ(taps.size(), 160u);
  for (std::size_t i = 0; i < taps.size(); ++i) {
    // Output pixel i stands for source pixels 2i and 2i + 1; its centre falls on their shared edge
    // and the later one is taken.
    EXPECT_EQ(taps[i].first, static_cast<int>(2 * i + 1));
    EXPECT_EQ(taps[i].next, 0);
  }
}

// One white source row and column on black, scaled to 960 x 720: the column
// stays three output columns of pure white, the row fills 3.6 output rows.
TEST(PictureScaler, AScaledFrameKeepsLinesCrispWithTheirWholeWeight) {
  platform::common::DacLevels dac{};
  dac[1] = {63, 63, 63};
  const auto colours = platform::sdl::DacColours(dac, {16, 8, 0});
  for (const int line : {0, 10, 11, 57, 199}) {
    Surface video{};
    for (int x = 0; x < kScreenWidth; ++x) video[line * kScreenWidth + x] = 1;
    for (int y = 0; y < kScreenHeight; ++y) video[y * kScreenWidth + 100] = 1;
    PictureScaler scaler;
    scaler.SetSize(960, 720);
    // The marker's top byte is not 0, so a pixel left unwritten fails the check on that byte
    // below.
    std::vector<std::uint32_t> out(960 * 720, 0xDEADBEEF);
    scaler.Scale(video, colours, AllRows(), reinterpret_cast<std::uint8_t*>(out.data()), 960 * 4);

    double rowWeight = 0;
    for (int y = 0; y < 720; ++y) {
      const std::uint32_t pixel = out[y * 960 + 5];
      EXPECT_EQ(pixel & 0xFF000000u, 0u) << "row " << y;
      // Grey: the three channels agree.
      EXPECT_EQ((pixel >> 16) & 255, pixel & 255);
      rowWeight += (pixel & 255) / 255.0;
      EXPECT_EQ(out[y * 960 + 300], 0xFFFFFFu) << "row " << y;
      EXPECT_EQ(out[y * 960 + 302], 0xFFFFFFu);
      // Beyond the white row, with a margin of one output row, the pixels beside the white column
      // must be pure black. Source row 10 fills 36 to 39.6, so the check covers y up to 34 and
      // from 41.
      if (y < 3.6 * line - 1 || y > 3.6 * (line + 1) + 1) {
        EXPECT_EQ(out[y * 960 + 299], 0u) << "row " << y;
        EXPECT_EQ(out[y * 960 + 303], 0u) << "row " << y;
      }
    }
    EXPECT_NEAR(rowWeight, 3.6, 0.05) << "source row " << line;
  }
}

// Only output rows that take a changed source row are written and reported.
TEST(PictureScaler, WritesOnlyTheRowsOfChangedSourceRows) {
  Surface video{};
  PictureScaler scaler;
  scaler.SetSize(960, 720);
  std::vector<std::uint32_t> out(960 * 720, 0xDEADBEEF);
  SourceRows changed{};
  changed[10] = true;
  changed[11] = true;
  changed[50] = true;
  const auto& runs = scaler.Scale(video, platform::sdl::DacColours({}, {16, 8, 0}), changed,
                                  reinterpret_cast<std::uint8_t*>(out.data()), 960 * 4);
  // Row 10 fills 36 .. 39.6, row 11 39.6 .. 43.2, row 50 180 .. 183.6 (and the blend at 183).
  ASSERT_EQ(runs.size(), 2u);
  // Rows 10 and 11 share output row 39 and so make one run; end is one past the last row, so 43.2
  // gives 44.
  EXPECT_EQ(runs[0].first, 36);
  EXPECT_EQ(runs[0].end, 44);
  EXPECT_EQ(runs[1].first, 180);
  EXPECT_EQ(runs[1].end, 184);
  for (int y = 0; y < 720; ++y) {
    const bool written = (y >= 36 && y < 44) || (y >= 180 && y < 184);
    EXPECT_EQ(out[y * 960 + 480] == 0xDEADBEEF, !written) << "row " << y;
  }
}

TEST(PictureScaler, DacColoursTakeEightBitLevelsIntoTheWindowsByteOrder) {
  platform::common::DacLevels dac{};
  dac[7] = {63, 32, 0};
  // A 6-bit level widens to 8 bits: 63 becomes 255 and 32 becomes 130, or 0x82. The three numbers
  // are the bit positions of red, green and blue, and with {24, 16, 8} the low byte stays 0.
  EXPECT_EQ(platform::sdl::DacColours(dac, {16, 8, 0})[7], 0xFF8200u);
  EXPECT_EQ(platform::sdl::DacColours(dac, {0, 8, 16})[7], 0x0082FFu);
  EXPECT_EQ(platform::sdl::DacColours(dac, {24, 16, 8})[7], 0xFF820000u);
}

}  // namespace
