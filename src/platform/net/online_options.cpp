/*
 * Turns one command-line option with its value into fields of OnlineOptions; the return value says
 * only that the option belongs here, so a bad value still returns true and shows in error.
 */
#include "platform/net/online_options.h"

#include "platform/net/relay_url.h"

namespace platform::net {
namespace {

// At most five digits reach std::stoi, so it cannot overflow: 99999 converts and is then refused,
// 65535 passes, and so does 0.
bool ParsePort(const std::string& text, int& port) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  port = std::stoi(text);
  return port <= 65535;
}

}  // namespace

bool ReadOnlineOption(const std::string& option, const std::string& value, OnlineOptions& online, std::string& error) {
  if (option == "--no-data-check") {
    online.compareData = false;
    return true;
  }
  if (option == "--relay") {
    online.relay = value.empty() ? GRAVLOK_DEFAULT_RELAY : value;
    RelayUrl url;
    if (online.relay.empty()) {
      error = "--relay needs a URL, ws://HOST:PORT or wss://HOST";
    } else if (!ParseRelayUrl(online.relay, url, error)) {
      online.relay.clear();
    }
    return true;
  }
  if (option != "--host" && option != "--join") return false;
  if (online.role != OnlineOptions::Role::None) {
    error = "--host and --join go alone";
    return true;
  }
  if (option == "--host") {
    online.role = OnlineOptions::Role::Host;
    if (!value.empty() && !ParsePort(value, online.port)) error = "bad port " + value;
    return true;
  }
  online.role = OnlineOptions::Role::Guest;
  // Without a colon substr takes the whole value and the port keeps its default; "box:7000" gives
  // box and 7000.
  const std::size_t colon = value.rfind(':');
  online.address = value.substr(0, colon);
  if (colon != std::string::npos && !ParsePort(value.substr(colon + 1), online.port)) error = "bad port in " + value;
  if (online.address.empty()) error = "--join needs HOST[:PORT]";
  return true;
}

}  // namespace platform::net
