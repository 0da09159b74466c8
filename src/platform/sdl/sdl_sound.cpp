#include <cstdint>
#include <iostream>

#include "platform/common/speaker.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/square_wave.h"

namespace platform::sdl {
namespace {

SDL_AudioDeviceID device = 0;
int sampleRate = 48'000;
SquareWave wave;  // shared with the callback under the device lock

void FillSamples(void*, Uint8* stream, int length) {
  wave.Fill(reinterpret_cast<std::int16_t*>(stream), length / static_cast<int>(sizeof(std::int16_t)), sampleRate);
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
  wave.Queue({sounded, samples(soundingUnits), samples(silentUnits)});
  SDL_UnlockAudioDevice(device);
}

}  // namespace platform::sdl
