#pragma once
// Two transports joined in memory, for testing the lockstep without sockets:
// each direction can delay, drop, repeat and reorder the unreliable messages
// (reliable ones are only delayed, and stay in order). Safe across two threads.

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/net/transport.h"

namespace platform::net {

struct LinkFaults {
  int delayMs = 0;        // every message
  int jitterMs = 0;       // up to this much more, per unreliable message: it may overtake others
  double loss = 0;        // share of unreliable messages lost
  double duplicate = 0;   // share of unreliable messages that arrive twice
  std::uint32_t seed = 1;
};

// The first sends through `there` to the second, which sends through `back` to the first.
std::pair<std::unique_ptr<Transport>, std::unique_ptr<Transport>> MemoryPair(const LinkFaults& there = {},
                                                                            const LinkFaults& back = {});

}  // namespace platform::net
