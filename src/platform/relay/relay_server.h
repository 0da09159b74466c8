#pragma once
// The relay: pairs a host and a guest by a room code and forwards each
// binary message from one to the other, knowing nothing of what it carries.

#include <string>

namespace relay {

struct RelaySettings {
  int port = 0;
  std::string bind;  // an address or an interface; empty: all
  std::string certFile, keyFile;  // both, for TLS
};

// Serves until SIGTERM or SIGINT, then tells every client and ends; the exit status.
int RunRelay(const RelaySettings& settings);

}  // namespace relay
