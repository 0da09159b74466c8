/*
 * Turns queued notes into samples, counting the front note down in place so that one note can span
 * several calls.
 */
#include "platform/sdl/square_wave.h"

namespace platform::sdl {

void SquareWave::Fill(std::int16_t* samples, int count, int sampleRate) {
  for (int i = 0; i < count; ++i) {
    std::int16_t sample = 0;
    while (!notes_.empty() && notes_.front().soundingSamples + notes_.front().silentSamples <= 0) notes_.pop_front();
    if (!notes_.empty()) {
      SquareNote& note = notes_.front();
      if (note.soundingSamples > 0) {
        --note.soundingSamples;
        if (note.hertz > 0) {
          sample = phase_ < 0.5 ? kSquareVolume : -kSquareVolume;
          // At 441 Hz and 44100 samples a second each step is 0.01, so a period takes 100 samples.
          phase_ += note.hertz / sampleRate;
          phase_ -= static_cast<long>(phase_);
        }
      } else {
        --note.silentSamples;
      }
    }
    samples[i] = sample;
  }
}

}  // namespace platform::sdl
