#include "platform/net/online_options.h"

#include "platform/net/relay_url.h"

namespace platform::net {
namespace {

bool ParsePort(const std::string& text, int& port) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  port = std::stoi(text);
  return port <= 65535;
}

}  // namespace

bool ParseOnlineOption(const std::vector<std::string>& arguments, std::size_t& i, OnlineOptions& online,
                       std::string& error) {
  const std::string& option = arguments[i];
  if (option == "--no-data-check") {
    online.compareData = false;
    return true;
  }
  if (option == "--relay") {
    online.relay = GRAVLOK_DEFAULT_RELAY;
    if (i + 1 < arguments.size() && arguments[i + 1].rfind('-', 0) != 0) online.relay = arguments[++i];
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
    if (i + 1 < arguments.size() && arguments[i + 1].rfind('-', 0) != 0 && !ParsePort(arguments[++i], online.port)) {
      error = "bad port " + arguments[i];
    }
    return true;
  }
  online.role = OnlineOptions::Role::Guest;
  if (i + 1 >= arguments.size()) {
    error = "--join needs HOST[:PORT]";
    return true;
  }
  const std::string& value = arguments[++i];
  const std::size_t colon = value.rfind(':');
  online.address = value.substr(0, colon);
  if (colon != std::string::npos && !ParsePort(value.substr(colon + 1), online.port)) error = "bad port in " + value;
  if (online.address.empty()) error = "--join needs HOST[:PORT]";
  return true;
}

}  // namespace platform::net
