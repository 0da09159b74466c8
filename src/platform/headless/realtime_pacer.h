#pragma once
// Holds a headless run's virtual time to the wall clock, as a window does, so
// two runs over a network meet the network's delays as players would.

#include "platform/common/machine.h"
#include "platform/common/wall_anchor.h"

namespace platform::headless {

class RealtimePacer : public machine::Pacer {
 public:
  void SleepUntil(machine::Time t) override;

 private:
  common::WallAnchor anchor_;
};

}  // namespace platform::headless
