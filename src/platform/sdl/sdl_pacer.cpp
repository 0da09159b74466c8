/*
 * Waits for game times on the wall clock while window events go on being handled.
 */
#include <algorithm>

#include "platform/sdl/sdl_backend.h"

namespace platform::sdl {
using machine::Time;
using Clock = common::WallAnchor::Clock;

Time WallPacer::VirtualNow() const { return anchor_.VirtualNow(); }

void WallPacer::WaitForEvent(Time t) {
  int ms = -1;
  if (t != machine::kNever) {
    const auto left = anchor_.WallAt(t) - Clock::now();
    // Rounded up and capped: 0.2 ms left waits 1 ms rather than spinning, and 2.5 s waits 1000 ms,
    // after which SleepUntil looks again.
    ms = static_cast<int>(std::clamp<long long>(std::chrono::ceil<std::chrono::milliseconds>(left).count(), 0, 1000));
  }
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, ms) == 0) return;
  HandleEvent(event);
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}

void WallPacer::SleepUntil(Time t) {
  if (anchor_.SlipIfLate(t)) return;
  while (Clock::now() < anchor_.WallAt(t)) WaitForEvent(t);
}

}  // namespace platform::sdl
