#pragma once
// The speaker's notes as a square wave, sample by sample, as the sound device asks for them.

#include <cstdint>
#include <deque>

namespace platform::sdl {

inline constexpr std::int16_t kSquareVolume = 3000;

struct SquareNote {
  double hertz;  // 0 for a rest
  long soundingSamples;
  long silentSamples;  // after the sounding part
};

class SquareWave {
 public:
  void Queue(const SquareNote& note) { notes_.push_back(note); }
  // The next count samples: the notes in turn, then silence. The wave runs on
  // across calls and notes, so a buffer's edge never clicks.
  void Fill(std::int16_t* samples, int count, int sampleRate);

 private:
  std::deque<SquareNote> notes_;
  double phase_ = 0;  // 0..1 through the wave's period
};

}  // namespace platform::sdl
