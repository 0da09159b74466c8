#pragma once
// The PC speaker's pitch, for every backend that sounds its notes.

namespace platform::common {

// The speaker sounds the timer's rate divided by a whole number, not the exact
// frequency asked for; 0 (a rest) or a frequency past the timer's gives 0.
inline double SpeakerHertz(int hertz) {
  constexpr long kTimerRate = 1'193'180;
  const long divisor = hertz > 0 ? kTimerRate / hertz : 0;
  return divisor > 0 ? static_cast<double>(kTimerRate) / static_cast<double>(divisor) : 0;
}

}  // namespace platform::common
