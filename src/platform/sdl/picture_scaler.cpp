#include "platform/sdl/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace platform::sdl {
namespace {

// Blends two pixels byte by byte, two bytes at once: b weighs next / 256.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, int next) {
  const auto weight = static_cast<std::uint32_t>(next);
  const std::uint32_t low = (((a & 0x00FF00FFu) * (256 - weight) + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
  const std::uint32_t high =
      (((a >> 8) & 0x00FF00FFu) * (256 - weight) + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
  return low | high;
}

// Two rows blended byte by byte; 16-bit sums, so the compiler can do many bytes at once.
void BlendRows(const std::uint8_t* upper, const std::uint8_t* lower, int next, std::uint8_t* out, std::size_t bytes) {
  const auto weight = static_cast<std::uint16_t>(next);
  const auto rest = static_cast<std::uint16_t>(256 - next);
  for (std::size_t i = 0; i < bytes; ++i) {
    out[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(upper[i] * rest + lower[i] * weight) >> 8);
  }
}

}  // namespace

PictureArea FitPicture(int windowWidth, int windowHeight) {
  // The VGA's 320 x 200 filled a 4:3 screen: each pixel 1.2 times as tall as wide.
  int width = std::max(0, windowWidth);
  int height = std::max(0, windowHeight);
  if (width * 3 > height * 4) {
    width = height * 4 / 3;
  } else {
    height = width * 3 / 4;
  }
  return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

std::vector<Tap> AxisTaps(int sourceSize, int outputSize) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(0, outputSize)));
  // Positions in units of 1 / outputSize source pixel: output i covers [i * source, (i + 1) * source).
  const long source = sourceSize;
  const long output = outputSize;
  for (long i = 0; i < output; ++i) {
    const long start = i * source;
    const long end = start + source;
    if (output < source) {
      taps[i] = {static_cast<int>((start + end) / 2 / output), 0};
      continue;
    }
    const long first = start / output;
    const long boundary = (first + 1) * output;
    // The part beyond the boundary, rounded to 1/256 of the output pixel.
    const long next = end > boundary ? ((end - boundary) * 256 + source / 2) / source : 0;
    taps[i] = next >= 256 ? Tap{static_cast<int>(first + 1), 0} : Tap{static_cast<int>(first), static_cast<int>(next)};
  }
  return taps;
}

PixelColours DacColours(const common::DacLevels& dac, ChannelShifts shifts) {
  PixelColours colours{};
  for (std::size_t c = 0; c < colours.size(); ++c) {
    colours[c] = (std::uint32_t{common::EightBitLevel(dac[c][0])} << shifts.red) |
                 (std::uint32_t{common::EightBitLevel(dac[c][1])} << shifts.green) |
                 (std::uint32_t{common::EightBitLevel(dac[c][2])} << shifts.blue);
  }
  return colours;
}

void PictureScaler::SetSize(int width, int height) {
  if (width == Width() && height == Height()) return;
  columns_ = AxisTaps(kScreenWidth, width);
  rows_ = AxisTaps(kScreenHeight, height);
  blendedColumns_.clear();
  for (std::size_t x = 0; x < columns_.size(); ++x) {
    if (columns_[x].next != 0) blendedColumns_.push_back(static_cast<int>(x));
  }
  for (auto& row : kept_) row.assign(columns_.size(), 0);
}

const std::uint32_t* PictureScaler::ScaledRow(int sourceRow) {
  for (std::size_t k = 0; k < kept_.size(); ++k) {
    if (keptRow_[k] == sourceRow) return kept_[k].data();
  }
  // Rows are asked for in order: the one with the lower number is not needed again.
  const std::size_t k = keptRow_[0] < keptRow_[1] ? 0 : 1;
  keptRow_[k] = sourceRow;
  std::array<std::uint32_t, kScreenWidth> line;
  const std::uint8_t* indices = video_->data() + sourceRow * kScreenWidth;
  for (int x = 0; x < kScreenWidth; ++x) line[x] = (*colours_)[indices[x]];
  std::uint32_t* out = kept_[k].data();
  for (const Tap& tap : columns_) *out++ = line[tap.first];
  // Few columns straddle a boundary (none at whole multiples): they are blended afterwards.
  for (int x : blendedColumns_) {
    const Tap& tap = columns_[x];
    kept_[k][x] = Blend(line[tap.first], line[tap.first + 1], tap.next);
  }
  return kept_[k].data();
}

const std::vector<RowRun>& PictureScaler::Scale(const Surface& video, const PixelColours& colours,
                                                const SourceRows& changed, std::uint8_t* pixels, int pitch) {
  video_ = &video;
  colours_ = &colours;
  keptRow_ = {-1, -1};
  written_.clear();
  const std::size_t width = columns_.size();
  for (int r = 0; r < Height(); ++r, pixels += pitch) {
    const Tap& tap = rows_[r];
    if (!changed[tap.first] && !(tap.next != 0 && changed[tap.first + 1])) continue;
    if (!written_.empty() && written_.back().end == r) {
      ++written_.back().end;
    } else {
      written_.push_back({r, r + 1});
    }
    const std::uint32_t* upper = ScaledRow(tap.first);
    if (tap.next == 0) {
      std::memcpy(pixels, upper, width * sizeof(std::uint32_t));
    } else {
      const std::uint32_t* lower = ScaledRow(tap.first + 1);
      BlendRows(reinterpret_cast<const std::uint8_t*>(upper), reinterpret_cast<const std::uint8_t*>(lower), tap.next,
                pixels, width * sizeof(std::uint32_t));
    }
  }
  return written_;
}

}  // namespace platform::sdl
