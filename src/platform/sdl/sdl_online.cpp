#include "platform/sdl/sdl_online.h"

#include <iostream>

#include "platform/common/message_band.h"

namespace platform::sdl {

bool WindowConnectWait::KeepWaiting(const std::string& message) {
  if (message != shown_) {
    std::cerr << message << std::endl;
    shown_ = message;
    Surface video{};
    common::DacLevels dac{};
    common::DrawMessageBand(video, dac, message + " - Esc gives up");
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
  common::DrawMessageBand(video, dac, "Waiting for the other player");
  Present(video, dac);
}

// Closing the window ends the session here as anywhere else.
void OnlineDisplay::Idle() { pacer_.WaitForEvent(0); }

}  // namespace platform::sdl
