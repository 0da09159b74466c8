#include "platform/net/shared_setup.h"

namespace platform::net {
namespace {

// Sixteen key bindings and the number of specials come first.
constexpr int kComputerItem = 17;

bool IsBlank(std::uint8_t c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(std::uint8_t c) { return c == '\r' || c == '\n'; }

}  // namespace

std::optional<Bytes> WithComputerOff(const std::optional<Bytes>& setup) {
  if (!setup) return setup;
  const Bytes& bytes = *setup;
  std::size_t at = 0;
  // Items as the game reads them: blanks and line ends before each, a quoted
  // text or a plain one, then one separator.
  for (int item = 0;; ++item) {
    while (at < bytes.size() && (IsBlank(bytes[at]) || IsLineEnd(bytes[at]))) ++at;
    if (at >= bytes.size()) return setup;
    const std::size_t start = at;
    if (bytes[at] == '"') {
      ++at;
      while (at < bytes.size() && bytes[at] != '"') ++at;
      if (at < bytes.size()) ++at;
    } else {
      while (at < bytes.size() && bytes[at] != ',' && !IsBlank(bytes[at]) && !IsLineEnd(bytes[at])) ++at;
    }
    if (item == kComputerItem) {
      Bytes changed(bytes.begin(), bytes.begin() + static_cast<long>(start));
      changed.push_back('0');
      changed.insert(changed.end(), bytes.begin() + static_cast<long>(at), bytes.end());
      return changed;
    }
    while (at < bytes.size() && IsBlank(bytes[at])) ++at;
    if (at < bytes.size() && (bytes[at] == ',' || bytes[at] == '\r' || bytes[at] == '\n')) ++at;
  }
}

}  // namespace platform::net
