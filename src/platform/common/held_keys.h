#pragma once
// The keys a player holds down, for live key sources: fresh presses enter the
// buffer when the machine's wait ends, and held keys repeat on their own, each
// key by itself, so two players holding keys both keep moving.

#include <map>
#include <string>
#include <vector>

#include "platform/common/machine.h"

namespace platform::common {

// A held key repeats this long after its press, then every second frame.
inline constexpr machine::Time kRepeatDelay = machine::kUnitsPerSecond / 2;
inline constexpr machine::Time kRepeatPeriod = 2 * machine::kUnitsPerSecond / 35;

class HeldKeys {
 public:
  // A physical key (any code the source chooses) went down, giving this key string.
  void Press(int code, const std::string& key);
  void Release(int code);
  // Every key lets go at once, as when the window loses the keyboard.
  void ReleaseAll() { held_.clear(); }
  // Presses that have not entered yet.
  bool Pending() const { return !pressed_.empty(); }
  // When the next repeat is due; kNever when no key is held.
  machine::Time NextRepeat() const;
  // Appends the presses and at most one due repeat, all entering at time:
  // only one key a frame reaches the battle, so two held keys take turns.
  void Collect(machine::Time time, std::vector<machine::TimedKey>& keys);

 private:
  struct Held {
    std::string key;
    machine::Time nextRepeat = machine::kNever;  // kNever until the press has entered
  };
  std::vector<std::string> pressed_;
  std::map<int, Held> held_;
};

// The wall clock a live source runs on, read as the machine's virtual time.
class LiveClock {
 public:
  virtual ~LiveClock() = default;
  virtual machine::Time VirtualNow() const = 0;
  // Waits until an input event has been handled or the clock reaches t.
  virtual void WaitForEvent(machine::Time t) = 0;
};

// A live source's NextKeyTime: when the next press or repeat of held enters,
// waiting on the clock for it, no longer than the deadline.
machine::Time NextHeldKeyTime(const HeldKeys& held, LiveClock& clock, machine::Time after, machine::Time deadline);

}  // namespace platform::common
