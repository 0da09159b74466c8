#include "platform/net/relay_transport.h"

// The Windows build has no WebSocket library: it plays directly only.
namespace platform::net {

std::unique_ptr<Transport> HostThroughRelay(const RelayUrl&, ConnectWait&, std::string& error) {
  error = "this build plays directly only, not through a relay";
  return nullptr;
}

std::unique_ptr<Transport> JoinThroughRelay(const RelayUrl&, const std::string&, ConnectWait&, std::string& error) {
  error = "this build plays directly only, not through a relay";
  return nullptr;
}

}  // namespace platform::net
