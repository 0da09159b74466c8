#pragma once
// Everything that keeps a public relay safe, in one place (the README lists them).
// A game sends about 35 small messages a second each way; the limits leave it
// ten times that and stop a client long before it costs the others anything.

#include <cstddef>

namespace relay {

inline constexpr double kMessagesPerSecond = 350;  // per client, with a burst of a second's worth again
inline constexpr double kBytesPerSecond = 64 * 1024;
inline constexpr std::size_t kMaxQueuedBytes = 32 * 1024;  // waiting to reach a client that does not read
inline constexpr int kSocketSendBytes = 64 * 1024;           // the kernel's share of that wait, no more
inline constexpr std::size_t kUncheckedBytes = 4 * 1024;     // written between looks at whether it is taken
inline constexpr int kMaxClients = 4096;                    // WebSocket connections in all
inline constexpr int kConnectionsPerAddress = 16;  // a household or a school behind one address
inline constexpr int kRoomsPerAddress = 8;
// Join attempts per address: a burst, then one every few seconds; the answer
// to one past them waits for its turn.
inline constexpr double kJoinBurst = 10;
inline constexpr double kJoinSecondsEach = 2;
inline constexpr int kHandshakeSeconds = 10;        // from the connection to the WebSocket upgrade
inline constexpr int kGuestWaitSeconds = 30 * 60;   // a room with its host alone
inline constexpr int kIdleSeconds = 30;             // a paired client that sends nothing
inline constexpr int kStopSeconds = 2;              // to tell every client on SIGTERM
inline constexpr int kCloseSeconds = 5;             // for a client told to go to take its close

}  // namespace relay
