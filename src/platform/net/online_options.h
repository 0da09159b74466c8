#pragma once
// How a player asked to play online, from the command line.

#include <cstddef>
#include <string>
#include <vector>

namespace platform::net {

inline constexpr int kDefaultPort = 7735;  // UDP; 0 for --host: any free port

struct OnlineOptions {
  enum class Role { None, Host, Guest };
  Role role = Role::None;
  std::string address;  // the host to join, or through a relay the room's code
  int port = kDefaultPort;
  bool compareData = true;
  std::string relay;  // ws:// or wss:// URL: play through it; empty: direct
};

// Reads "--host [PORT]", "--join HOST[:PORT]", "--relay [URL]" or "--no-data-check" at arguments[i],
// moving i past its values; false when it is none of them. A bad value leaves error set.
bool ParseOnlineOption(const std::vector<std::string>& arguments, std::size_t& i, OnlineOptions& online,
                       std::string& error);

}  // namespace platform::net
