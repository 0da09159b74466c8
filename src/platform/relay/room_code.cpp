#include "platform/relay/room_code.h"

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <sys/random.h>
#endif

#include "platform/relay/relay_protocol.h"

namespace relay {
namespace {

// Fills bytes from the system's CSPRNG; false when it gives fewer.
bool SystemRandom(std::uint8_t* bytes, std::size_t size) {
#ifdef _WIN32
  return BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
#else
  return getrandom(bytes, size, 0) == static_cast<ssize_t>(size);
#endif
}

}  // namespace

std::string NewRoomCode() {
  std::string code;
  while (code.size() < kCodeLength) {
    std::uint8_t bytes[16];
    if (!SystemRandom(bytes, sizeof bytes)) return {};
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
