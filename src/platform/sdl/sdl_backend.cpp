#include "platform/sdl/sdl_backend.h"

#include <iostream>

namespace platform::sdl {

namespace {

LiveKeys* liveKeys = nullptr;

}  // namespace

void UseLiveKeys(LiveKeys* keys) { liveKeys = keys; }

bool Start() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::cerr << "Cannot start the display: " << SDL_GetError() << "\n";
    return false;
  }
  if (!OpenDisplay()) {
    SDL_Quit();
    return false;
  }
  OpenSound();
  return true;
}

void Stop() {
  CloseSound();
  CloseDisplay();
  SDL_Quit();
}

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: machine::Quit(0);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) machine::Quit(0);
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Redraw();
      }
      return;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0) {
        if (event.key.repeat == 0) ToggleFullscreen();
        return;
      }
      break;
    default: break;
  }
  if (liveKeys != nullptr) liveKeys->HandleKeyEvent(event);
}

}  // namespace platform::sdl
