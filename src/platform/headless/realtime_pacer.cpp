#include "platform/headless/realtime_pacer.h"

#include <thread>

namespace platform::headless {
namespace {

// Up to this much behind the wall, the run catches up; beyond it, virtual time slips.
constexpr auto kSlack = std::chrono::milliseconds(10);

}  // namespace

RealtimePacer::RealtimePacer() : anchorWall_(Clock::now()) {}

void RealtimePacer::SleepUntil(machine::Time t) {
  const auto wall = anchorWall_ + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(machine::Seconds(t - anchorVirtual_)));
  const auto now = Clock::now();
  if (now - wall > kSlack) {
    anchorWall_ = now;
    anchorVirtual_ = t;
    return;
  }
  std::this_thread::sleep_until(wall);
}

}  // namespace platform::headless
