#include "frame/random.h"

#include <cmath>
#include <cstdint>

namespace {

std::uint32_t randomState = 0x9E3779B9u;

}  // namespace

void SeedRandom(double seconds) {
  // Hundredths of a second tell apart starts within one second.
  auto seed = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(seconds * 100.0)));
  randomState = seed * 2654435761u ^ 0x9E3779B9u;
  if (randomState == 0) randomState = 1;
}

float Rnd() {
  // xorshift32; the top 24 bits make an exact single in [0, 1).
  randomState ^= randomState << 13;
  randomState ^= randomState >> 17;
  randomState ^= randomState << 5;
  return static_cast<float>(randomState >> 8) * (1.0f / 16777216.0f);
}
