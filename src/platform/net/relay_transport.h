#pragma once
// A connection to the other player through a relay: a WebSocket to the relay,
// which pairs the two sides by a room code and forwards each message unchanged.

#include <memory>
#include <string>

#include "platform/net/transport.h"

namespace platform::net {

struct RelayUrl {
  bool secure = false;  // wss://
  std::string host;
  int port = 0;
  std::string path;  // before /host or /join/CODE; empty or starting with '/'
};

// Reads ws://HOST[:PORT][/PATH] or wss://...; false with a message when it is none.
bool ParseRelayUrl(const std::string& text, RelayUrl& url, std::string& error);

// Opens a room and waits, showing its code, for a guest to join it.
std::unique_ptr<Transport> HostThroughRelay(const RelayUrl& url, ConnectWait& wait, std::string& error);
std::unique_ptr<Transport> JoinThroughRelay(const RelayUrl& url, const std::string& code, ConnectWait& wait,
                                            std::string& error);

}  // namespace platform::net
