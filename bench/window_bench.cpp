#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "frame/game_state.h"
#include "platform/sdl/picture_scaler.h"

namespace {

using platform::sdl::PictureArea;

// A picture with every colour in every row, and a palette of all levels.
Surface TestPicture() {
  Surface picture{};
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) picture[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  return picture;
}

platform::common::DacLevels TestDac() {
  platform::common::DacLevels dac{};
  for (int c = 0; c < 256; ++c) dac[c] = {static_cast<std::uint8_t>(c & 63), static_cast<std::uint8_t>(c / 4), 17};
  return dac;
}

platform::sdl::SourceRows AllRows() {
  platform::sdl::SourceRows rows;
  rows.fill(true);
  return rows;
}

// One frame scaled into a window of this size (range 0 x range 1), borders left as they are.
void ScaleFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const PictureArea area = platform::sdl::FitPicture(width, height);
  std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height);
  const Surface picture = TestPicture();
  const platform::sdl::PixelColours colours = platform::sdl::DacColours(TestDac(), {16, 8, 0});
  platform::sdl::PictureScaler scaler;
  scaler.SetSize(area.width, area.height);
  auto* origin = reinterpret_cast<std::uint8_t*>(window.data() + area.y * width + area.x);
  for (auto _ : state) {
    scaler.Scale(picture, colours, AllRows(), origin, width * 4);
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  }
}

// What the display does for a changed picture: the colours from the DAC, the
// tables checked against the window's size, the frame scaled.
void PresentFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height);
  Surface picture = TestPicture();
  platform::common::DacLevels dac = TestDac();
  platform::sdl::PictureScaler scaler;
  for (auto _ : state) {
    ++picture[0];
    ++dac[0][0];
    const PictureArea area = platform::sdl::FitPicture(width, height);
    scaler.SetSize(area.width, area.height);
    auto* origin = reinterpret_cast<std::uint8_t*>(window.data() + area.y * width + area.x);
    scaler.Scale(picture, platform::sdl::DacColours(dac, {16, 8, 0}), AllRows(), origin, width * 4);
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  }
}

// The tables made again, as after a resize.
void ScaleTables(benchmark::State& state) {
  for (auto _ : state) {
    platform::sdl::PictureScaler scaler;
    scaler.SetSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    benchmark::DoNotOptimize(scaler.Width());
  }
}

}  // namespace

// 960 x 720 fills the window; 1920 x 1080 and 1280 x 1024 are letterboxed.
BENCHMARK(ScaleFrame)->Args({960, 720})->Args({1920, 1080})->Args({1280, 1024})->Unit(benchmark::kMicrosecond);
BENCHMARK(PresentFrame)->Args({960, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(ScaleTables)->Args({1440, 1080})->Unit(benchmark::kMicrosecond);
