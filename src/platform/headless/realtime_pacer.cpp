/*
 * Sleeps until a virtual time's wall-clock moment, unless the anchor reports it late.
 */
#include "platform/headless/realtime_pacer.h"

#include <thread>

namespace platform::headless {
void RealtimePacer::SleepUntil(machine::Time t) {
  if (!anchor_.SlipIfLate(t)) std::this_thread::sleep_until(anchor_.WallAt(t));
}

}  // namespace platform::headless
