/*
 * Splits a relay URL into scheme, host, port and path by hand, filling url as it goes, so url
 * holds a usable address only when the result is true.
 */
#include "platform/net/relay_url.h"

namespace platform::net {

bool ParseRelayUrl(const std::string& text, RelayUrl& url, std::string& error) {
  // Set first so that each early return already carries the message; only full success clears it.
  error = "the relay must be ws://HOST[:PORT][/PATH] or wss://..., not " + text;
  std::string rest;
  if (text.rfind("ws://", 0) == 0) {
    url.secure = false;
    rest = text.substr(5);
  } else if (text.rfind("wss://", 0) == 0) {
    url.secure = true;
    rest = text.substr(6);
  } else {
    return false;
  }
  const std::size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  url.path = slash == std::string::npos ? "" : rest.substr(slash);
  while (!url.path.empty() && url.path.back() == '/') url.path.pop_back();
  url.port = url.secure ? 443 : 80;
  std::size_t colon = authority.rfind(':');
  if (!authority.empty() && authority.front() == '[') {  // [::1]:7736
    const std::size_t close = authority.find(']');
    if (close == std::string::npos) return false;
    // For [::1]:7736 close is 4 and the character after it is the colon, so host becomes ::1 and
    // port 7736; colons inside the brackets are never taken for the port's.
    colon = close + 1 < authority.size() && authority[close + 1] == ':' ? close + 1 : std::string::npos;
    url.host = authority.substr(1, close - 1);
  } else {
    url.host = authority.substr(0, colon);
  }
  if (colon != std::string::npos) {
    const std::string port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    url.port = std::stoi(port);
    if (url.port == 0 || url.port > 65535) return false;
  }
  if (url.host.empty() || url.host.find_first_of("/?#@ []") != std::string::npos) return false;
  error.clear();
  return true;
}

}  // namespace platform::net
