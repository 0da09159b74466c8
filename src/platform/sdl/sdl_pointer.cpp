#include "platform/sdl/sdl_pointer.h"

#include <atomic>

namespace platform::sdl {
namespace {

constexpr Uint32 kShownFor = 1000;  // ms after the last motion

Uint32 hideEvent = static_cast<Uint32>(-1);
SDL_TimerID timer = 0;
// Written on the main thread, read by the timer's thread.
std::atomic<Uint32> lastMotion{0};

// Runs on SDL's timer thread: waits out further motion, then asks the main thread to hide.
Uint32 HideWhenStill(Uint32, void*) {
  const Uint32 still = SDL_GetTicks() - lastMotion.load();
  if (still < kShownFor) return kShownFor - still;
  SDL_Event event{};
  event.type = hideEvent;
  SDL_PushEvent(&event);
  return 0;
}

}  // namespace

void StartPointer() {
  if (hideEvent == static_cast<Uint32>(-1)) hideEvent = SDL_RegisterEvents(1);
  SDL_ShowCursor(SDL_DISABLE);
}

void StopPointer() {
  if (timer != 0) SDL_RemoveTimer(timer);
  timer = 0;
}

void HandlePointerEvent(const SDL_Event& event) {
  if (event.type == SDL_MOUSEMOTION) {
    lastMotion = SDL_GetTicks();
    SDL_ShowCursor(SDL_ENABLE);
    if (timer == 0) timer = SDL_AddTimer(kShownFor, HideWhenStill, nullptr);
  } else if (event.type == hideEvent && hideEvent != static_cast<Uint32>(-1)) {
    timer = 0;
    // Motion that came after the timer gave up keeps the pointer on view a while longer.
    if (SDL_GetTicks() - lastMotion.load() < kShownFor) {
      timer = SDL_AddTimer(kShownFor, HideWhenStill, nullptr);
    } else {
      SDL_ShowCursor(SDL_DISABLE);
    }
  }
}

}  // namespace platform::sdl
