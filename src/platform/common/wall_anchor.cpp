#include "platform/common/wall_anchor.h"

namespace platform::common {
namespace {

// Up to this much behind the wall, a run catches up; beyond it, virtual time slips.
constexpr auto kSlack = std::chrono::milliseconds(10);

}  // namespace

WallAnchor::Clock::time_point WallAnchor::WallAt(machine::Time t) const {
  return wall_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(machine::Seconds(t - virtual_)));
}

machine::Time WallAnchor::VirtualNow() const {
  return virtual_ + machine::Units(std::chrono::duration<double>(now_() - wall_).count());
}

bool WallAnchor::SlipIfLate(machine::Time t) {
  const auto now = now_();
  if (now - WallAt(t) <= kSlack) return false;
  wall_ = now;
  virtual_ = t;
  return true;
}

}  // namespace platform::common
