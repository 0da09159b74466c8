#include <algorithm>
#include <chrono>
#include <cmath>

#include <emscripten.h>

#include "platform/web/web_backend.h"
#include "platform/web/web_wake.h"

namespace platform::web {
namespace {

using machine::Time;

using Clock = common::WallAnchor::Clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// The browser delays a timer set from a timer by at least this much.
constexpr Milliseconds kTimerFloor{4};
// A game that computes this long without waiting still lets the page draw and take keys.
constexpr Milliseconds kLongestTurn{50};
// A scripted run gives the page a turn this often, so it stays responsive.
constexpr double kScriptTurnMs = 100;

// clang-format off
EM_ASYNC_JS(void, PauseAt, (double seconds), {
  await Module.page.pause(seconds);
});
// clang-format on

}  // namespace

PagePacer::PagePacer() : lastTurn_(Clock::now()) {}

Time PagePacer::VirtualNow() const { return anchor_.VirtualNow(); }

void PagePacer::WaitForEvent(Time t) {
  double ms = 1000;
  if (t != machine::kNever) ms = std::clamp(std::ceil(Milliseconds(anchor_.WallAt(t) - Clock::now()).count()), 0.0, ms);
  SleepOrWake(ms);
  lastTurn_ = Clock::now();
}

void PagePacer::SleepUntil(Time t) {
  anchor_.SlipIfLate(t);
  const Clock::time_point now = Clock::now();
  if (anchor_.WallAt(t) - now < kTimerFloor) {
    if (now - lastTurn_ > kLongestTurn) WaitForEvent(0);
    return;
  }
  while (Clock::now() < anchor_.WallAt(t)) WaitForEvent(t);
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
