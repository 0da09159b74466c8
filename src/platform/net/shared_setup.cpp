#include "platform/net/shared_setup.h"

#include <string>
#include <utility>
#include <vector>

namespace platform::net {
namespace {

// Sixteen key bindings come first, then six numbers: the number of specials, the computer level, ...
constexpr std::size_t kBindings = 16;
constexpr std::size_t kItems = 22;
constexpr std::size_t kComputerItem = 17;

bool IsBlank(std::uint8_t c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(std::uint8_t c) { return c == '\r' || c == '\n'; }

// Where each item lies, read as the game reads them: blanks and line ends
// before each, a quoted text, a plain text to the next comma or line end (a
// binding) or to the next blank too (a number), then one separator.
std::vector<std::pair<std::size_t, std::size_t>> Items(const Bytes& bytes) {
  std::vector<std::pair<std::size_t, std::size_t>> items;
  std::size_t at = 0;
  while (items.size() < kItems) {
    while (at < bytes.size() && (IsBlank(bytes[at]) || IsLineEnd(bytes[at]))) ++at;
    if (at >= bytes.size()) break;
    const std::size_t start = at;
    const bool binding = items.size() < kBindings;
    if (binding && bytes[at] == '"') {
      ++at;
      while (at < bytes.size() && bytes[at] != '"') ++at;
      if (at < bytes.size()) ++at;
    } else {
      while (at < bytes.size() && bytes[at] != ',' && !IsLineEnd(bytes[at]) && (binding || !IsBlank(bytes[at]))) ++at;
    }
    items.emplace_back(start, at);
    while (at < bytes.size() && IsBlank(bytes[at])) ++at;
    if (at < bytes.size() && (bytes[at] == ',' || IsLineEnd(bytes[at]))) ++at;
  }
  return items;
}

bool WholeNumberOf16Bits(const Bytes& bytes, std::size_t start, std::size_t end) {
  const bool negative = start < end && bytes[start] == '-';
  if (start < end && (negative || bytes[start] == '+')) ++start;
  if (start == end || end - start > 5) return false;
  long value = 0;
  for (std::size_t i = start; i < end; ++i) {
    if (bytes[i] < '0' || bytes[i] > '9') return false;
    value = value * 10 + (bytes[i] - '0');
  }
  return value <= 32767 || (value == 32768 && negative);
}

}  // namespace

std::optional<Bytes> WithComputerOff(const std::optional<Bytes>& setup) {
  if (!setup) return setup;
  const Bytes& bytes = *setup;
  const auto items = Items(bytes);
  if (items.size() <= kComputerItem) return setup;
  const auto [start, end] = items[kComputerItem];
  Bytes changed(bytes.begin(), bytes.begin() + static_cast<long>(start));
  changed.push_back('0');
  changed.insert(changed.end(), bytes.begin() + static_cast<long>(end), bytes.end());
  return changed;
}

bool SettingsReadable(const std::optional<Bytes>& setup) {
  if (!setup) return false;
  const auto items = Items(*setup);
  if (items.size() < kItems) return false;
  for (std::size_t i = kBindings; i < kItems; ++i) {
    if (!WholeNumberOf16Bits(*setup, items[i].first, items[i].second)) return false;
  }
  return true;
}

}  // namespace platform::net
