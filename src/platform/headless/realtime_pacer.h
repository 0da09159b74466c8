#pragma once
// Holds a headless run's virtual time to the wall clock, as a window does, so
// two runs over a network meet the network's delays as players would.

#include <chrono>

#include "platform/common/machine.h"

namespace platform::headless {

class RealtimePacer : public machine::Pacer {
 public:
  RealtimePacer();
  void SleepUntil(machine::Time t) override;

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point anchorWall_;
  machine::Time anchorVirtual_ = 0;
};

}  // namespace platform::headless
