#include "platform/relay/room_code.h"

#include <cstdint>

#include <sys/random.h>

#include "platform/relay/relay_protocol.h"

namespace relay {

std::string NewRoomCode() {
  std::string code;
  while (code.size() < kCodeLength) {
    std::uint8_t bytes[16];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return {};
    for (std::uint8_t byte : bytes) {
      // Bytes past the last whole multiple of the alphabet are dropped, so every character is equally likely.
      const unsigned whole = 256 - 256 % kCodeAlphabet.size();
      if (byte < whole && code.size() < kCodeLength) code += kCodeAlphabet[byte % kCodeAlphabet.size()];
    }
  }
  return code;
}

std::string NormalRoomCode(std::string_view text) {
  if (text.size() != kCodeLength) return {};
  std::string code;
  for (char c : text) {
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (kCodeAlphabet.find(upper) == std::string_view::npos) return {};
    code += upper;
  }
  return code;
}

}  // namespace relay
