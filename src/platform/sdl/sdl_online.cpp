#include "platform/sdl/sdl_online.h"

#include <iostream>

#include "media/adapter_font.h"

namespace platform::sdl {
namespace {

// The message's own colours, in entries of a copy of the DAC.
constexpr std::uint8_t kBand = 254;
constexpr std::uint8_t kInk = 255;
constexpr int kBandTop = 92;
constexpr int kBandRows = 16;

// A band across the middle of the picture with the message centred in it.
void DrawMessage(Surface& video, common::DacLevels& dac, const std::string& message) {
  dac[kBand] = {0, 0, 0};
  dac[kInk] = {63, 63, 63};
  for (int y = kBandTop; y < kBandTop + kBandRows; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) video[y * kScreenWidth + x] = kBand;
  }
  const std::string text = message.substr(0, kScreenWidth / 8);
  const int left = (kScreenWidth - 8 * static_cast<int>(text.size())) / 2;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const AdapterGlyph& glyph = AdapterFontGlyph(static_cast<unsigned char>(text[i]));
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        if ((glyph[row] >> (7 - column) & 1) == 0) continue;
        video[(kBandTop + 4 + row) * kScreenWidth + left + 8 * static_cast<int>(i) + column] = kInk;
      }
    }
  }
}

}  // namespace

bool WindowConnectWait::KeepWaiting(const std::string& message) {
  if (message != shown_) {
    std::cerr << message << std::endl;
    shown_ = message;
    Surface video{};
    common::DacLevels dac{};
    DrawMessage(video, dac, message);
    Present(video, dac);
  }
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) return false;
    if (event.type == SDL_WINDOWEVENT) {
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
      Redraw();
    }
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) return false;
  }
  return true;
}

void OnlineDisplay::Show(const Surface& video, const common::DacLevels& dac) {
  video_ = &video;
  dac_ = &dac;
  Present(video, dac);
}

void OnlineDisplay::Waiting(bool on) {
  if (video_ == nullptr) return;
  if (!on) {
    Present(*video_, *dac_);
    return;
  }
  Surface video = *video_;
  common::DacLevels dac = *dac_;
  DrawMessage(video, dac, "Waiting for the other player");
  Present(video, dac);
}

// Closing the window ends the session here as anywhere else.
void OnlineDisplay::Idle() { pacer_.WaitForEvent(0); }

}  // namespace platform::sdl
