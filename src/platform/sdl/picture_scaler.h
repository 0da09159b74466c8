#pragma once
// The 320 x 200 picture scaled to the window's 4:3 area, sharp bilinear: every
// output row and column takes one source row or column, or a blend of two where
// it straddles their boundary, so each source pixel keeps the same weight and
// edges stay crisp. Pure code: the SDL display hands it the window's pixels.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "platform/common/png_file.h"

namespace platform::sdl {

// Where the picture lies in the window: the largest centred area of the 4:3 shape.
struct PictureArea {
  int x;
  int y;
  int width;
  int height;
};
PictureArea FitPicture(int windowWidth, int windowHeight);

// One output row or column: source `first`, blended with `first + 1` by `next` / 256.
struct Tap {
  int first;
  int next;  // 0..255
};
// The taps of one axis; a smaller output than source takes the nearest source pixel.
std::vector<Tap> AxisTaps(int sourceSize, int outputSize);

// The 256 DAC colours as 32-bit pixels, each level shifted into its place.
using PixelColours = std::array<std::uint32_t, 256>;
struct ChannelShifts {
  int red;
  int green;
  int blue;
};
PixelColours DacColours(const common::DacLevels& dac, ChannelShifts shifts);

// Which source rows differ from the picture on view.
using SourceRows = std::array<bool, kScreenHeight>;
// Output rows first .. end - 1.
struct RowRun {
  int first;
  int end;
};

class PictureScaler {
 public:
  // Builds the tables for an output of this size; nothing is done when it is unchanged.
  void SetSize(int width, int height);
  int Width() const { return static_cast<int>(columns_.size()); }
  int Height() const { return static_cast<int>(rows_.size()); }
  // Writes the output rows that take any of the changed source rows: Width()
  // 32-bit pixels a row, pitch bytes apart; returns the runs of rows written.
  const std::vector<RowRun>& Scale(const Surface& video, const PixelColours& colours, const SourceRows& changed,
                                   std::uint8_t* pixels, int pitch);

 private:
  // The source row scaled across, from one of the two rows kept.
  const std::uint32_t* ScaledRow(int sourceRow);

  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::vector<int> blendedColumns_;
  const Surface* video_ = nullptr;
  const PixelColours* colours_ = nullptr;
  std::array<std::vector<std::uint32_t>, 2> kept_;
  std::array<int, 2> keptRow_{};
  std::vector<RowRun> written_;
};

}  // namespace platform::sdl
