#pragma once
// What a relay and its clients say to each other, besides the players' own
// binary messages, which the relay forwards unchanged.

#include <cstddef>
#include <string_view>

namespace relay {

inline constexpr int kDefaultPort = 7736;
inline constexpr std::string_view kHostPath = "/host";     // answers "room CODE", later "paired"
inline constexpr std::string_view kJoinPath = "/join/";    // followed by the code; answers "paired"
inline constexpr std::string_view kHealthPath = "/health";  // plain HTTP: "ok"
inline constexpr std::string_view kRoomPrefix = "room ";
inline constexpr std::string_view kPaired = "paired";

inline constexpr std::size_t kCodeLength = 6;
// No 0/O, 1/I/L: a code read aloud or off a screen is typed right.
inline constexpr std::string_view kCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr std::size_t kMaxMessageBytes = 2048;

// Why the relay ended a connection: the WebSocket close code and its reason.
struct CloseReason {
  int code;
  std::string_view text;
};
inline constexpr CloseReason kLeft{4000, "left"};  // the other side went away
inline constexpr CloseReason kFullRoom{4001, "full room"};
inline constexpr CloseReason kUnknownRoom{4002, "unknown room"};
inline constexpr CloseReason kTooBig{4003, "too big"};
inline constexpr CloseReason kTooFast{4004, "too fast"};
inline constexpr CloseReason kTimeout{4005, "timeout"};
inline constexpr CloseReason kTooMany{4006, "too many"};  // connections, rooms or join attempts from one address
inline constexpr CloseReason kBadRequest{4007, "bad request"};  // a path or a text message the relay does not know
inline constexpr CloseReason kNotReading{4008, "not reading"};  // its queue of messages to take grew too long
inline constexpr CloseReason kStopping{1001, "relay stopping"};

}  // namespace relay
