#pragma once
// Where virtual time stands against the wall clock, for the pacers that hold
// one to the other. When a run falls behind, virtual time slips rather than
// racing to catch up, so a late frame never brings a burst.

#include <chrono>

#include "platform/common/machine.h"

namespace platform::common {

class WallAnchor {
 public:
  using Clock = std::chrono::steady_clock;
  using ReadClock = Clock::time_point (*)();

  // Virtual time 0 is now; a test may lend a clock of its own.
  explicit WallAnchor(ReadClock now = Clock::now) : now_(now), wall_(now()) {}
  // The wall clock's moment for virtual time t.
  Clock::time_point WallAt(machine::Time t) const;
  // The virtual time the wall clock shows now.
  machine::Time VirtualNow() const;
  // True, with t anchored to now, when the wall is already well past t.
  bool SlipIfLate(machine::Time t);

 private:
  ReadClock now_;
  Clock::time_point wall_;
  machine::Time virtual_ = 0;
};

}  // namespace platform::common
