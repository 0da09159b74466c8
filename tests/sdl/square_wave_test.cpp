#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/square_wave.h"

namespace {

using platform::sdl::kSquareVolume;
using platform::sdl::SquareWave;

constexpr std::int16_t H = kSquareVolume;
constexpr std::int16_t L = -kSquareVolume;

std::vector<std::int16_t> Samples(SquareWave& wave, int count, int rate = 8000) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count), 1);
  wave.Fill(samples.data(), count, rate);
  return samples;
}

// 1000 Hz at 8000 samples a second: four samples high, four low; then the
// note's silent part, a rest, the next note, and silence once none is left.
TEST(SquareWave, NotesSoundInTurnAsAWaveOfTheirPitchThenTheirSilence) {
  SquareWave wave;
  wave.Queue({1000, 10, 2});
  wave.Queue({0, 3, 0});
  wave.Queue({2000, 4, 0});
  EXPECT_EQ(Samples(wave, 24), (std::vector<std::int16_t>{H, H, H, H, L, L, L, L, H, H, 0, 0,   // 1000 Hz, its silence
                                                          0, 0, 0,                              // the rest
                                                          H, L, L, H,                           // 2000 Hz from where the wave stood
                                                          0, 0, 0, 0, 0}));
}

TEST(SquareWave, TheWaveRunsOnAcrossBuffers) {
  SquareWave whole, split;
  for (SquareWave* wave : {&whole, &split}) wave->Queue({1000, 16, 0});
  std::vector<std::int16_t> parts = Samples(split, 3);
  const std::vector<std::int16_t> rest = Samples(split, 13);
  parts.insert(parts.end(), rest.begin(), rest.end());
  EXPECT_EQ(parts, Samples(whole, 16));
}

}  // namespace
