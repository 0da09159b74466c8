#pragma once
// The connection an online session asked for, made ready for the handshake.

#include <memory>
#include <string>

#include "platform/net/online_options.h"
#include "platform/net/transport.h"

namespace platform::net {

// Nothing, with a message, when it cannot be made or the wait gave up.
std::unique_ptr<Transport> Connect(const OnlineOptions& online, ConnectWait& wait, std::string& error);

}  // namespace platform::net
