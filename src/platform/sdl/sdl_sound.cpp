#include <cstdint>
#include <deque>
#include <iostream>

#include "platform/common/speaker.h"
#include "platform/sdl/sdl_backend.h"

namespace platform::sdl {
namespace {

constexpr int kVolume = 3000;

struct Note {
  double hertz;  // 0 for a rest
  long soundingSamples;
  long silentSamples;
};

SDL_AudioDeviceID device = 0;
int sampleRate = 48'000;
std::deque<Note> notes;  // shared with the callback under the device lock
double phase = 0;        // 0..1 through the square wave's period

void FillSamples(void*, Uint8* stream, int length) {
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  const int count = length / static_cast<int>(sizeof(std::int16_t));
  for (int i = 0; i < count; ++i) {
    std::int16_t sample = 0;
    while (!notes.empty() && notes.front().soundingSamples + notes.front().silentSamples <= 0) notes.pop_front();
    if (!notes.empty()) {
      Note& note = notes.front();
      if (note.soundingSamples > 0) {
        --note.soundingSamples;
        if (note.hertz > 0) {
          sample = phase < 0.5 ? kVolume : -kVolume;
          phase += note.hertz / sampleRate;
          phase -= static_cast<long>(phase);
        }
      } else {
        --note.silentSamples;
      }
    }
    samples[i] = sample;
  }
}

}  // namespace

void OpenSound() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::cerr << "No sound: " << SDL_GetError() << "\n";
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = sampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  // About a hundredth of a second a buffer: the device's delay adds to the tone queue's.
  wanted.samples = 512;
  wanted.callback = FillSamples;
  SDL_AudioSpec obtained{};
  device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    std::cerr << "No sound: " << SDL_GetError() << "\n";
    // Left running, the subsystem's hot-plug thread would keep trying to open a device.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  sampleRate = obtained.freq;
  SDL_PauseAudioDevice(device, 0);
}

void CloseSound() {
  if (device != 0) SDL_CloseAudioDevice(device);
  device = 0;
}

void PlayTone(int hertz, int soundingUnits, int silentUnits) {
  if (device == 0) return;
  const double sounded = common::SpeakerHertz(hertz);
  const auto samples = [](int units) { return units > 0 ? static_cast<long>(units) * sampleRate / 400 : 0L; };
  SDL_LockAudioDevice(device);
  notes.push_back({sounded, samples(soundingUnits), samples(silentUnits)});
  SDL_UnlockAudioDevice(device);
}

}  // namespace platform::sdl
