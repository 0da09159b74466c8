#include "platform/net/handshake.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace platform::net {
namespace {

constexpr int kReplyMs = 10'000;
constexpr int kPings = 5;

// The next control message; false with a message when the peer went or fell silent.
bool Next(Transport& link, Bytes& message, std::string& error) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyMs);
  while (std::chrono::steady_clock::now() < end) {
    switch (link.Receive(50, message)) {
      case Transport::Event::Message:
        if (KindOf(message) == Kind::Input) continue;  // keys may come before the start is complete
        if (std::string reason; DecodeRefuse(message, reason)) {
          error = "the other player's game refused: " + reason;
          return false;
        }
        return true;
      case Transport::Event::Gone: error = "the other player left"; return false;
      case Transport::Event::None: break;
    }
  }
  error = "the other player did not answer";
  return false;
}

bool Compare(Transport& link, const Hello& hello, std::string& error) {
  link.Send(Encode(hello), true);
  Bytes message;
  if (!Next(link, message, error)) return false;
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
  if (!own.data.empty() && !other.data.empty() && other.data != own.data) {
    return "the other game's data files differ from these";
  }
  return {};
}

int DelayFrames(double roundTripMs) {
  return static_cast<int>(std::ceil(std::max(0.0, roundTripMs) / 2 * 35 / 1000)) + 2;
}

bool HostHandshake(Transport& link, const Hello& hello, Welcome& own, double& roundTripMs, std::string& error) {
  if (!Compare(link, hello, error)) return false;
  std::vector<double> trips;
  for (std::uint32_t ping = 1; ping <= kPings; ++ping) {
    const auto sent = std::chrono::steady_clock::now();
    link.Send(EncodePing(ping, Kind::Ping), true);
    Bytes message;
    std::uint32_t number = 0;
    if (!Next(link, message, error)) return false;
    if (!DecodePing(message, Kind::Pong, number) || number != ping) {
      error = "bad answer from the other player";
      return false;
    }
    const std::chrono::duration<double, std::milli> trip = std::chrono::steady_clock::now() - sent;
    trips.push_back(trip.count());
  }
  // The median: a ping lost and sent again says little about the round trip.
  std::sort(trips.begin(), trips.end());
  roundTripMs = trips[kPings / 2];
  own.delayFrames = DelayFrames(roundTripMs);
  link.Send(Encode(own), true);
  return true;
}

bool GuestHandshake(Transport& link, const Hello& hello, Welcome& received, std::string& error) {
  if (!Compare(link, hello, error)) return false;
  for (;;) {
    Bytes message;
    if (!Next(link, message, error)) return false;
    std::uint32_t number = 0;
    if (DecodePing(message, Kind::Ping, number)) {
      link.Send(EncodePing(number, Kind::Pong), true);
    } else if (Decode(message, received)) {
      return true;
    } else {
      error = "bad start from the other player";
      return false;
    }
  }
}

}  // namespace platform::net
