#include <algorithm>
#include <cmath>

#include <emscripten.h>

#include "platform/web/web_backend.h"
#include "platform/web/web_wake.h"

namespace platform::web {
namespace {

using machine::Time;

// Up to this much behind the page's clock, the game catches up; beyond it, virtual time slips.
constexpr double kSlackMs = 10;
// The browser delays a timer set from a timer by at least this much.
constexpr double kTimerFloorMs = 4;
// A game that computes this long without waiting still lets the page draw and take keys.
constexpr double kLongestTurnMs = 50;
// A scripted run gives the page a turn this often, so it stays responsive.
constexpr double kScriptTurnMs = 100;

// clang-format off
EM_ASYNC_JS(void, PauseAt, (double seconds), {
  await Module.page.pause(seconds);
});
// clang-format on

}  // namespace

PagePacer::PagePacer() : anchorWall_(emscripten_get_now()), lastTurn_(anchorWall_) {}

double PagePacer::WallAt(Time t) const { return anchorWall_ + machine::Seconds(t - anchorVirtual_) * 1000; }

Time PagePacer::VirtualNow() const {
  return anchorVirtual_ + machine::Units((emscripten_get_now() - anchorWall_) / 1000);
}

void PagePacer::WaitForEvent(Time t) {
  double ms = 1000;
  if (t != machine::kNever) ms = std::clamp(std::ceil(WallAt(t) - emscripten_get_now()), 0.0, ms);
  SleepOrWake(ms);
  lastTurn_ = emscripten_get_now();
}

void PagePacer::SleepUntil(Time t) {
  const double now = emscripten_get_now();
  if (now - WallAt(t) > kSlackMs) {
    anchorWall_ = now;
    anchorVirtual_ = t;
  }
  if (WallAt(t) - now < kTimerFloorMs) {
    if (now - lastTurn_ > kLongestTurnMs) WaitForEvent(0);
    return;
  }
  while (emscripten_get_now() < WallAt(t)) WaitForEvent(t);
}

PausingPacer::PausingPacer(std::vector<Time> pauses) : pauses_(std::move(pauses)), lastTurn_(emscripten_get_now()) {
  std::sort(pauses_.begin(), pauses_.end());
}

void PausingPacer::SleepUntil(Time t) {
  while (next_ < pauses_.size() && pauses_[next_] <= t) {
    PauseAt(machine::Seconds(pauses_[next_++]));
    lastTurn_ = emscripten_get_now();
  }
  if (emscripten_get_now() - lastTurn_ > kScriptTurnMs) {
    emscripten_sleep(0);
    lastTurn_ = emscripten_get_now();
  }
}

}  // namespace platform::web
