#include <algorithm>

#include "platform/sdl/sdl_backend.h"

namespace platform::sdl {
namespace {

using machine::Time;

// Up to this much behind the wall, the game catches up; beyond it, virtual time slips.
constexpr auto kSlack = std::chrono::milliseconds(10);

}  // namespace

WallPacer::WallPacer() : anchorWall_(Clock::now()) {}

WallPacer::Clock::time_point WallPacer::WallAt(Time t) const {
  return anchorWall_ + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(machine::Seconds(t - anchorVirtual_)));
}

Time WallPacer::VirtualNow() const {
  return anchorVirtual_ + machine::Units(std::chrono::duration<double>(Clock::now() - anchorWall_).count());
}

void WallPacer::WaitForEvent(Time t) {
  int ms = -1;
  if (t != machine::kNever) {
    const auto left = WallAt(t) - Clock::now();
    ms = static_cast<int>(std::clamp<long long>(std::chrono::ceil<std::chrono::milliseconds>(left).count(), 0, 1000));
  }
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, ms) == 0) return;
  HandleEvent(event);
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}

void WallPacer::SleepUntil(Time t) {
  const auto now = Clock::now();
  if (now - WallAt(t) > kSlack) {
    anchorWall_ = now;
    anchorVirtual_ = t;
    return;
  }
  while (Clock::now() < WallAt(t)) WaitForEvent(t);
}

}  // namespace platform::sdl
