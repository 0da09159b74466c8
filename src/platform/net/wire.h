#pragma once
// The messages two online peers exchange, as bytes. Nothing from the peer is
// trusted: every decoder checks the size and the range of every field.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/machine.h"

namespace platform::net {

// Bumped whenever a message changes shape or the way it travels.
inline constexpr std::uint32_t kWireFormat = 2;
// setup.dat is a few hundred bytes; anything much larger is not one.
inline constexpr std::size_t kMaxSharedSetupBytes = 4096;
// Keys per input message: keeps a message well inside one datagram.
inline constexpr std::size_t kMaxKeysPerInput = 64;

enum class Kind : std::uint8_t { Hello = 1, Refuse, Ping, Pong, Welcome, Input, Check };

using Bytes = std::vector<std::uint8_t>;

struct Hello {
  std::uint32_t format = kWireFormat;
  std::string build;
  std::string data;  // the data hash, or empty when this side does not compare data
};

struct Welcome {
  double clock = 0;  // the host's clock at start: both games draw the same chances
  int delayFrames = 2;
  std::optional<Bytes> setup;  // the host's setup.dat, nothing when it has none
};

// One peer's keys and its promise: no key of its own will enter at or before horizon beyond these.
struct Input {
  machine::Time horizon = 0;
  std::uint32_t keysSeen = 0;          // how many of the receiver's keys the sender holds
  machine::Time horizonSeen = 0;       // the receiver's horizon as the sender holds it
  std::uint32_t first = 0;             // the number of the first key below
  std::vector<machine::TimedKey> keys;  // at most kMaxKeysPerInput
};

struct Check {
  long frame = 0;
  std::uint64_t hash = 0;
};

Kind KindOf(const Bytes& message);  // Kind{0} when empty

Bytes Encode(const Hello& hello);
Bytes EncodeRefuse(const std::string& reason);
Bytes EncodePing(std::uint32_t number, Kind kind);  // Ping or Pong
Bytes Encode(const Welcome& welcome);
Bytes Encode(const Input& input);
Bytes Encode(const Check& check);

// Each is false for a message of another kind, of the wrong size or with a field out of range.
bool Decode(const Bytes& message, Hello& hello);
bool DecodeRefuse(const Bytes& message, std::string& reason);
bool DecodePing(const Bytes& message, Kind kind, std::uint32_t& number);
bool Decode(const Bytes& message, Welcome& welcome);
bool Decode(const Bytes& message, Input& input);
bool Decode(const Bytes& message, Check& check);

}  // namespace platform::net
