#pragma once
// A direct connection to the other player's machine over ENet (UDP): one
// reliable channel for control messages, one unreliable channel for keys.

#include <memory>
#include <string>

#include "platform/net/transport.h"

namespace platform::net {


// Waits on the port for one guest; nothing when the wait gave up or the port cannot be had.
std::unique_ptr<Transport> HostDirect(int port, ConnectWait& wait, std::string& error);
std::unique_ptr<Transport> JoinDirect(const std::string& address, int port, ConnectWait& wait, std::string& error);

}  // namespace platform::net
