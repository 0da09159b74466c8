/*
 * Turns the session's messages into bytes and back. Each message starts with a byte for its Kind,
 * followed by fields in a fixed order: integers with the lowest byte first, and blocks behind a
 * 32-bit length. Every encoder writes through Writer, and its decoder must read the same fields in
 * the same order through Reader. A failed read gives zero or empty and marks the Reader, so the
 * one result from Finished covers them all. By then the output has been written to, so callers use
 * it only after true.
 */
#include "platform/net/wire.h"

#include <cmath>
#include <cstring>

namespace platform::net {
namespace {

// Reader refuses longer texts, while Writer does not cut them; EncodeRefuse therefore shortens its
// reason itself.
constexpr std::size_t kMaxText = 64;
// Two times below this add up to less than 2^63, which a signed 64-bit number still holds.
constexpr machine::Time kMaxTime = machine::Time{1} << 62;
constexpr int kMaxDelayFrames = 70;

class Writer {
 public:
  explicit Writer(Kind kind) { bytes_.push_back(static_cast<std::uint8_t>(kind)); }
  void U8(std::uint8_t value) { bytes_.push_back(value); }
  void U32(std::uint32_t value) { Unsigned(value, 4); }
  void U64(std::uint64_t value) { Unsigned(value, 8); }
  void Text(const std::string& text) { Block(text.data(), text.size()); }
  void Block(const void* data, std::size_t size) {
    U32(static_cast<std::uint32_t>(size));
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + size);
  }
  Bytes Done() { return std::move(bytes_); }

 private:
  void Unsigned(std::uint64_t value, int size) {
    // 258 in 4 bytes becomes 2, 1, 0, 0 whatever the machine's own byte order.
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  Bytes bytes_;
};

// Reads fields in order; once anything is missing or out of range every later read fails too.
class Reader {
 public:
  // Keeps a reference, so the message must outlive the Reader. For an empty message ok_ starts
  // false, which stops each read before at_, 1, is used against a size of 0.
  Reader(const Bytes& bytes, Kind kind) : bytes_(bytes), ok_(!bytes.empty() && bytes[0] == static_cast<std::uint8_t>(kind)) {}
  std::uint8_t U8() { return static_cast<std::uint8_t>(Unsigned(1)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
  std::uint64_t U64() { return Unsigned(8); }
  machine::Time Time() {
    const std::uint64_t value = U64();
    // Compared while unsigned, so a value with its top bit set is refused instead of turning
    // negative.
    if (value >= static_cast<std::uint64_t>(kMaxTime)) ok_ = false;
    return ok_ ? static_cast<machine::Time>(value) : 0;
  }
  bool Block(Bytes& out, std::size_t limit) {
    const std::uint32_t size = U32();
    // Subtracting what is read already cannot wrap, as at_ never passes the end while ok_ holds;
    // the size is checked before anything is allocated.
    if (!ok_ || size > limit || size > bytes_.size() - at_) return ok_ = false;
    out.assign(bytes_.begin() + static_cast<long>(at_), bytes_.begin() + static_cast<long>(at_ + size));
    at_ += size;
    return true;
  }
  std::string Text() {
    Bytes bytes;
    if (!Block(bytes, kMaxText)) return {};
    return std::string(bytes.begin(), bytes.end());
  }
  void Fail() { ok_ = false; }
  // True when every field was there and nothing follows them.
  bool Finished() const { return ok_ && at_ == bytes_.size(); }

 private:
  std::uint64_t Unsigned(int size) {
    if (!ok_ || bytes_.size() - at_ < static_cast<std::size_t>(size)) {
      ok_ = false;
      return 0;
    }
    std::uint64_t value = 0;
    // Widened before the shift: a byte promoted to int could not move by up to 56 bits.
    for (int i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(bytes_[at_ + i]) << (8 * i);
    at_ += static_cast<std::size_t>(size);
    return value;
  }
  const Bytes& bytes_;
  std::size_t at_ = 1;
  bool ok_;
};

// Text from the other side is shown to the player: printable ASCII only.
bool Printable(const std::string& text) {
  for (char c : text) {
    // Where char is signed, bytes above 127 are negative and fail the first test; elsewhere they
    // fail the second.
    if (c < ' ' || c > '~') return false;
  }
  return true;
}

// A key the keyboard can give: one character, or NUL and a scan code.
bool ValidKey(const Bytes& key) {
  return (key.size() == 1 && key[0] != 0) || (key.size() == 2 && key[0] == 0);
}

}  // namespace

Kind KindOf(const Bytes& message) { return message.empty() ? Kind{0} : static_cast<Kind>(message[0]); }

Bytes Encode(const Hello& hello) {
  Writer out(Kind::Hello);
  out.U32(hello.format);
  out.Text(hello.build);
  out.Text(hello.data);
  return out.Done();
}

bool Decode(const Bytes& message, Hello& hello) {
  Reader in(message, Kind::Hello);
  hello.format = in.U32();
  hello.build = in.Text();
  hello.data = in.Text();
  if (!Printable(hello.build) || !Printable(hello.data)) in.Fail();
  return in.Finished();
}

Bytes EncodeRefuse(const std::string& reason) {
  Writer out(Kind::Refuse);
  out.Text(reason.substr(0, kMaxText));
  return out.Done();
}

bool DecodeRefuse(const Bytes& message, std::string& reason) {
  Reader in(message, Kind::Refuse);
  reason = in.Text();
  if (!Printable(reason)) in.Fail();
  return in.Finished();
}

Bytes EncodePing(std::uint32_t number, Kind kind) {
  Writer out(kind);
  out.U32(number);
  return out.Done();
}

bool DecodePing(const Bytes& message, Kind kind, std::uint32_t& number) {
  Reader in(message, kind);
  number = in.U32();
  return in.Finished();
}

Bytes Encode(const Welcome& welcome) {
  Writer out(Kind::Welcome);
  std::uint64_t clockBits = 0;
  // The clock travels as its exact bits, so both sides hold the same value with no rounding.
  std::memcpy(&clockBits, &welcome.clock, sizeof clockBits);
  out.U64(clockBits);
  out.U32(static_cast<std::uint32_t>(welcome.delayFrames));
  // The flag tells a missing setup from an empty one, as both send a block of length 0.
  out.U8(welcome.setup ? 1 : 0);
  const Bytes none;
  const Bytes& setup = welcome.setup ? *welcome.setup : none;
  out.Block(setup.data(), setup.size());
  return out.Done();
}

bool Decode(const Bytes& message, Welcome& welcome) {
  Reader in(message, Kind::Welcome);
  const std::uint64_t clockBits = in.U64();
  std::memcpy(&welcome.clock, &clockBits, sizeof clockBits);
  const std::uint32_t delay = in.U32();
  const std::uint8_t hasSetup = in.U8();
  Bytes setup;
  in.Block(setup, kMaxSharedSetupBytes);
  // isfinite is needed for NaN, which would pass both range tests since its comparisons are false.
  if (!std::isfinite(welcome.clock) || welcome.clock < 0 || welcome.clock >= 86'400) in.Fail();
  if (delay < 2 || delay > kMaxDelayFrames || hasSetup > 1 || (hasSetup == 0 && !setup.empty())) in.Fail();
  welcome.delayFrames = static_cast<int>(delay);
  welcome.setup.reset();
  if (hasSetup == 1) welcome.setup = std::move(setup);
  return in.Finished();
}

Bytes Encode(const Input& input) {
  Writer out(Kind::Input);
  out.U64(static_cast<std::uint64_t>(input.horizon));
  out.U32(input.keysSeen);
  out.U64(static_cast<std::uint64_t>(input.horizonSeen));
  out.U32(input.first);
  out.U8(static_cast<std::uint8_t>(input.keys.size()));
  for (const machine::TimedKey& key : input.keys) {
    out.U64(static_cast<std::uint64_t>(key.time));
    out.Block(key.key.data(), key.key.size());
  }
  return out.Done();
}

bool Decode(const Bytes& message, Input& input) {
  Reader in(message, Kind::Input);
  input.horizon = in.Time();
  input.keysSeen = in.U32();
  input.horizonSeen = in.Time();
  input.first = in.U32();
  const std::size_t count = in.U8();
  if (count > kMaxKeysPerInput) in.Fail();
  input.keys.clear();
  // With a horizon of 100, keys at 40, 40 and 90 pass; 40 then 30, or 101, fails.
  machine::Time last = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const machine::Time time = in.Time();
    Bytes key;
    if (!in.Block(key, 2)) break;
    // Keys come in the order they entered, all within the promise the message makes.
    if (!ValidKey(key) || time < last || time > input.horizon) in.Fail();
    last = time;
    input.keys.push_back({time, std::string(key.begin(), key.end())});
  }
  if (input.keys.size() != count) in.Fail();
  // Numbers counted on from first must fit 32 bits: 4294967290 with 5 keys passes, with 6 it
  // fails.
  if (static_cast<std::uint64_t>(input.first) + count > UINT32_MAX) in.Fail();
  return in.Finished();
}

Bytes Encode(const Check& check) {
  Writer out(Kind::Check);
  out.U32(static_cast<std::uint32_t>(check.frame));
  out.U64(check.hash);
  return out.Done();
}

bool Decode(const Bytes& message, Check& check) {
  Reader in(message, Kind::Check);
  // Where long has 32 bits, a number above 2147483647 turns negative, and the test below refuses
  // it.
  check.frame = static_cast<long>(in.U32());
  check.hash = in.U64();
  if (check.frame <= 0 || check.frame % machine::kCheckEvery != 0) in.Fail();
  return in.Finished();
}

}  // namespace platform::net
