#pragma once
// A relay's address as the player gives it, checked before anything connects.

#include <string>

namespace platform::net {

struct RelayUrl {
  bool secure = false;  // wss://
  std::string host;
  int port = 0;
  std::string path;  // before /host or /join/CODE; empty or starting with '/'
};

// Reads ws://HOST[:PORT][/PATH] or wss://...; false with a message when it is none.
bool ParseRelayUrl(const std::string& text, RelayUrl& url, std::string& error);

}  // namespace platform::net
