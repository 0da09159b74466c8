#include "platform/net/handshake.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace platform::net {
namespace {

using Clock = std::chrono::steady_clock;

// The whole start, however the other side behaves.
constexpr auto kStartLimit = std::chrono::seconds(15);
// Pings go unreliable, one every so often until enough have come back: a lost
// ping is then only missing, never slow, and the quickest tells the round trip.
// They start as soon as the host has the guest's greeting, while the guest may
// still wait for the host's; it answers only so many.
constexpr auto kPingEvery = std::chrono::milliseconds(20);
constexpr std::uint32_t kPingsAnswered = 5;
constexpr std::uint32_t kMaxPingsAnswered = 200;

enum class Heard { Message, Nothing, Failed };

// Waits until `until` for the next message of the start, passing over keys
// sent early; Failed with a message when the other side refused or went, or the start's time ran out.
Heard Listen(Transport& link, Clock::time_point until, Clock::time_point deadline, Bytes& message, std::string& error) {
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      error = "the other player did not answer";
      return Heard::Failed;
    }
    if (now >= until) return Heard::Nothing;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(std::min(until, deadline) - now).count();
    switch (link.Receive(static_cast<int>(std::min<long long>(left, 50)), message)) {
      case Transport::Event::Message:
        if (KindOf(message) == Kind::Input) continue;
        if (std::string reason; DecodeRefuse(message, reason)) {
          error = "the other player's game refused: " + reason;
          return Heard::Failed;
        }
        return Heard::Message;
      case Transport::Event::Gone: error = "the other player left"; return Heard::Failed;
      case Transport::Event::None: break;
    }
  }
}

bool Compare(Transport& link, const Hello& hello, Clock::time_point deadline, std::string& error) {
  link.Send(Encode(hello), true);
  Bytes message;
  std::uint32_t number = 0;
  do {
    if (Listen(link, deadline, deadline, message, error) != Heard::Message) return false;
    // A ping may overtake the greeting it follows; another comes.
  } while (DecodePing(message, Kind::Ping, number));
  Hello other;
  if (!Decode(message, other)) {
    error = "bad greeting from the other player";
    return false;
  }
  error = Mismatch(hello, other);
  if (error.empty()) return true;
  link.Send(EncodeRefuse(error), true);
  return false;
}

}  // namespace

std::string Mismatch(const Hello& own, const Hello& other) {
  if (other.format != own.format) {
    return "the other game speaks online format " + std::to_string(other.format) + ", this one " +
           std::to_string(own.format);
  }
  if (other.build != own.build) return "the other game is build " + other.build + ", this one " + own.build;
  // A side that compares data takes no other hash than its own, an empty one neither.
  if (!own.data.empty() && other.data != own.data) return "the other game's data files differ from these";
  return {};
}

// Two frames of margin already cover part of a frame's trip; rounding the
// rest up would cost every fast link a frame.
int DelayFrames(double roundTripMs) {
  return static_cast<int>(std::lround(std::max(0.0, roundTripMs) / 2 * 35 / 1000)) + 2;
}

bool HostHandshake(Transport& link, const Hello& hello, Welcome& own, double& roundTripMs, std::string& error) {
  const Clock::time_point deadline = Clock::now() + kStartLimit;
  if (!Compare(link, hello, deadline, error)) return false;
  std::vector<Clock::time_point> sent;
  std::vector<bool> answered;
  std::uint32_t answers = 0;
  double quickest = 0;
  while (answers < kPingsAnswered) {
    sent.push_back(Clock::now());
    answered.push_back(false);
    link.Send(EncodePing(static_cast<std::uint32_t>(sent.size()), Kind::Ping), false);
    const Clock::time_point next = sent.back() + kPingEvery;
    Bytes message;
    for (Heard heard; (heard = Listen(link, next, deadline, message, error)) != Heard::Nothing;) {
      if (heard == Heard::Failed) return false;
      std::uint32_t number = 0;
      if (!DecodePing(message, Kind::Pong, number) || number == 0 || number > sent.size()) {
        error = "bad answer from the other player";
        return false;
      }
      if (answered[number - 1]) continue;
      answered[number - 1] = true;
      const double trip = std::chrono::duration<double, std::milli>(Clock::now() - sent[number - 1]).count();
      quickest = answers++ == 0 ? trip : std::min(quickest, trip);
    }
  }
  roundTripMs = quickest;
  own.delayFrames = DelayFrames(roundTripMs);
  link.Send(Encode(own), true);
  return true;
}

bool GuestHandshake(Transport& link, const Hello& hello, Welcome& received, std::string& error) {
  const Clock::time_point deadline = Clock::now() + kStartLimit;
  if (!Compare(link, hello, deadline, error)) return false;
  for (std::uint32_t pings = 0;;) {
    Bytes message;
    if (Listen(link, deadline, deadline, message, error) != Heard::Message) return false;
    std::uint32_t number = 0;
    if (DecodePing(message, Kind::Ping, number) && ++pings <= kMaxPingsAnswered) {
      link.Send(EncodePing(number, Kind::Pong), false);
    } else if (Decode(message, received)) {
      return true;
    } else {
      error = "bad start from the other player";
      return false;
    }
  }
}

}  // namespace platform::net
