#pragma once
// How a player asked to play online, from the command line.

#include <string>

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

// Takes an online option read from the command line ("--host" with its port or
// none, "--join" with HOST[:PORT] or a room code, "--relay" with its URL or none,
// "--no-data-check"); false when it is none of
// them. A bad value leaves error set.
bool ReadOnlineOption(const std::string& option, const std::string& value, OnlineOptions& online, std::string& error);
// What is wrong with the online options taken together, once all are read; empty when nothing.
std::string OnlineOptionsProblem(const OnlineOptions& online);

}  // namespace platform::net
