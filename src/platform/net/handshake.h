#pragma once
// The start of an online session: both sides show what they run, the host
// measures the round trip and hands the guest its clock, setup.dat and the delay.

#include <string>

#include "platform/net/transport.h"
#include "platform/net/wire.h"

namespace platform::net {

// What a game must share with the other to play in step with it; empty when it matches.
std::string Mismatch(const Hello& own, const Hello& other);

// The input delay for a round trip: the keys must cross before their frame comes.
int DelayFrames(double roundTripMs);

// The host's side: own.setup and own.clock go to the guest; the delay is chosen here.
bool HostHandshake(Transport& link, const Hello& hello, Welcome& own, double& roundTripMs, std::string& error);
// The guest's side: receives what the host chose.
bool GuestHandshake(Transport& link, const Hello& hello, Welcome& received, std::string& error);

}  // namespace platform::net
