#pragma once
// A connection to the other player through a relay: a WebSocket to the relay,
// which pairs the two sides by a room code and forwards each message unchanged.

#include <memory>
#include <string>

#include "platform/net/relay_url.h"
#include "platform/net/transport.h"

namespace platform::net {

// Opens a room and waits, showing its code, for a guest to join it.
std::unique_ptr<Transport> HostThroughRelay(const RelayUrl& url, ConnectWait& wait, std::string& error);
std::unique_ptr<Transport> JoinThroughRelay(const RelayUrl& url, const std::string& code, ConnectWait& wait,
                                            std::string& error);

}  // namespace platform::net
