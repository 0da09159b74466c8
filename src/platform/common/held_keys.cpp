/*
 * Turns key-down and key-up events into timed keys. Presses queue until Collect stamps them with
 * its own time; from then on each held key repeats by its own schedule. Release touches only the
 * held table, so a tap shorter than one wait still enters.
 */
#include "platform/common/held_keys.h"

#include <algorithm>

namespace platform::common {

using machine::Time;

void HeldKeys::Press(int code, const std::string& key) {
  pressed_.push_back(key);
  held_[code] = Held{key, machine::kNever};
}

void HeldKeys::Release(int code) { held_.erase(code); }

Time HeldKeys::NextRepeat() const {
  Time next = machine::kNever;
  for (const auto& [code, held] : held_) next = std::min(next, held.nextRepeat);
  return next;
}

void HeldKeys::Collect(Time time, std::vector<machine::TimedKey>& keys) {
  for (std::string& key : pressed_) keys.push_back({time, std::move(key)});
  const bool fresh = !pressed_.empty();
  pressed_.clear();
  for (auto& [code, held] : held_) {
    // The delay runs from the press's entry, not from the moment the key went down.
    if (held.nextRepeat == machine::kNever) held.nextRepeat = time + kRepeatDelay;
  }
  if (fresh) return;
  auto due = held_.end();
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    // The key not chosen stays overdue, so it beats the winner's new, later time at the next
    // Collect.
    if (it->second.nextRepeat <= time && (due == held_.end() || it->second.nextRepeat < due->second.nextRepeat)) {
      due = it;
    }
  }
  if (due == held_.end()) return;
  keys.push_back({time, due->second.key});
  due->second.nextRepeat = time + kRepeatPeriod;
}

Time NextHeldKeyTime(const HeldKeys& held, LiveClock& clock, Time after, Time deadline) {
  if (deadline <= after) return machine::kNever;
  for (;;) {
    // The result is later than after, so the caller's time moves on.
    if (held.Pending()) return std::max(after + 1, std::min(clock.VirtualNow(), deadline));
    const Time repeat = std::max(held.NextRepeat(), after + 1);
    if (repeat <= deadline && clock.VirtualNow() >= repeat) return repeat;
    const Time limit = std::min(deadline, repeat);
    if (limit != machine::kNever && clock.VirtualNow() >= limit) return machine::kNever;
    clock.WaitForEvent(limit);
  }
}

}  // namespace platform::common
