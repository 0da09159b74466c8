#include "platform/net/connect.h"

#include "platform/net/enet_transport.h"

namespace platform::net {

std::unique_ptr<Transport> Connect(const OnlineOptions& online, ConnectWait& wait, std::string& error) {
  if (online.role == OnlineOptions::Role::Host) return HostDirect(online.port, wait, error);
  return JoinDirect(online.address, online.port, wait, error);
}

}  // namespace platform::net
