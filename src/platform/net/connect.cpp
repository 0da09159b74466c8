/*
 * Chooses how to reach the other player: a relay, when one is given, goes before a direct
 * connection, and the role decides between hosting and joining. A bad relay URL fails before
 * anything is tried.
 */
#include "platform/net/connect.h"

#include "platform/net/enet_transport.h"
#include "platform/net/relay_transport.h"

namespace platform::net {

std::unique_ptr<Transport> Connect(const OnlineOptions& online, ConnectWait& wait, std::string& error) {
  const bool host = online.role == OnlineOptions::Role::Host;
  if (!online.relay.empty()) {
    RelayUrl url;
    if (!ParseRelayUrl(online.relay, url, error)) return nullptr;
    return host ? HostThroughRelay(url, wait, error) : JoinThroughRelay(url, online.address, wait, error);
  }
  if (host) return HostDirect(online.port, wait, error);
  return JoinDirect(online.address, online.port, wait, error);
}

}  // namespace platform::net
