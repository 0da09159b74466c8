/*
 * Keeps the window answering while an online game connects, stalls or has ended. Messages are
 * drawn as a band on a copy of the last picture, or on a blank one, and Dismissed empties the
 * event queue between looks at the clock or the connection.
 */
#include "platform/sdl/sdl_online.h"

#include <iostream>

#include "platform/common/message_band.h"

namespace platform::sdl {
namespace {

constexpr Uint32 kEndingMs = 3000;

// Handles what the window got; true when it was closed, or a key ended the
// wait (Escape alone unless any key does).
bool Dismissed(bool anyKey) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) return true;
    if (event.type == SDL_WINDOWEVENT) {
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) return true;
      Redraw();
    }
    // Repeats are ignored, so a key still held from the game does not dismiss the message.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && (anyKey || event.key.keysym.sym == SDLK_ESCAPE)) {
      return true;
    }
  }
  return false;
}

void PresentWithBand(const Surface* picture, const common::DacLevels* levels, const std::string& message) {
  Surface video = picture != nullptr ? *picture : Surface{};
  common::DacLevels dac = levels != nullptr ? *levels : common::DacLevels{};
  common::DrawMessageBand(video, dac, message);
  Present(video, dac);
}

}  // namespace

bool WindowConnectWait::KeepWaiting(const std::string& message) {
  // Printed and drawn only when the text changes, though events are handled at each call.
  if (message != shown_) {
    std::cerr << message << std::endl;
    shown_ = message;
    PresentWithBand(nullptr, nullptr, message + " - Esc gives up");
  }
  gaveUp_ = Dismissed(false);
  return !gaveUp_;
}

void OnlineDisplay::Show(const Surface& video, const common::DacLevels& dac) {
  // Pointers, not copies: the picture and levels must outlive this display's use of them.
  video_ = &video;
  dac_ = &dac;
  window_.Show(video, dac);
}

void OnlineDisplay::Waiting(bool on) {
  // Before the first picture there is nothing to cover.
  if (video_ == nullptr) return;
  if (on) {
    PresentWithBand(video_, dac_, "Waiting for the other player");
  } else {
    Present(*video_, *dac_);
  }
}

// Closing the window ends the session here as anywhere else.
void OnlineDisplay::Idle() { pacer_.WaitForEvent(0); }

void ShowEnding(const std::string& message, const Surface* video, const common::DacLevels* dac) {
  PresentWithBand(video, dac, message);
  const Uint32 start = SDL_GetTicks();
  while (SDL_GetTicks() - start < kEndingMs && !Dismissed(true)) SDL_Delay(10);
}

}  // namespace platform::sdl
