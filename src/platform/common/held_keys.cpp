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
    if (held.nextRepeat == machine::kNever) held.nextRepeat = time + kRepeatDelay;
  }
  if (fresh) return;
  auto due = held_.end();
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    if (it->second.nextRepeat <= time && (due == held_.end() || it->second.nextRepeat < due->second.nextRepeat)) {
      due = it;
    }
  }
  if (due == held_.end()) return;
  keys.push_back({time, due->second.key});
  due->second.nextRepeat = time + kRepeatPeriod;
}

}  // namespace platform::common
