// Any bytes as a peer's message: every decoder must refuse or accept them without
// fault, and what one accepts must encode to a message it accepts again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/net/wire.h"

namespace {

using platform::net::Bytes;

template <typename Message>
void RoundTrip(const Bytes& bytes) {
  Message message;
  if (!platform::net::Decode(bytes, message)) return;
  const Bytes encoded = platform::net::Encode(message);
  Message again;
  if (!platform::net::Decode(encoded, again) || platform::net::Encode(again) != encoded) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes bytes(data, data + size);
  platform::net::KindOf(bytes);
  RoundTrip<platform::net::Hello>(bytes);
  RoundTrip<platform::net::Welcome>(bytes);
  RoundTrip<platform::net::Input>(bytes);
  RoundTrip<platform::net::Check>(bytes);
  std::string reason;
  if (platform::net::DecodeRefuse(bytes, reason) && platform::net::EncodeRefuse(reason) != bytes) std::abort();
  for (const auto kind : {platform::net::Kind::Ping, platform::net::Kind::Pong}) {
    std::uint32_t number = 0;
    if (platform::net::DecodePing(bytes, kind, number) && platform::net::EncodePing(number, kind) != bytes) std::abort();
  }
  return 0;
}
