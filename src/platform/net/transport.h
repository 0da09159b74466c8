#pragma once
// What the lockstep needs of a connection to the other player's machine: small
// messages, each either reliable (it arrives, in order) or not (it may be lost,
// repeated or overtaken). ENet, the relay and an in-memory pair lie behind it.

#include <cstdint>
#include <string>

#include "platform/net/wire.h"

namespace platform::net {

// What a side does while it waits for the other to connect.
class ConnectWait {
 public:
  virtual ~ConnectWait() = default;
  // Called about every 50 ms with what is going on; false gives up.
  virtual bool KeepWaiting(const std::string& message) = 0;
};

struct TransportFigures {
  std::uint64_t bytesSent = 0;
  std::uint64_t packetsSent = 0;
};

class Transport {
 public:
  enum class Event { None, Message, Gone };

  virtual ~Transport() = default;

  virtual void Send(const Bytes& message, bool reliable) = 0;
  // Waits up to ms for the next message (ms 0: only what has come). A message
  // too large to be ours arrives empty, which no reader takes.
  virtual Event Receive(int ms, Bytes& message) = 0;
  // Lets queued reliable messages reach the peer, then closes, waiting no longer than ms.
  virtual void Close(int ms) = 0;
  virtual TransportFigures Figures() const = 0;
  // Every message arrives once and in order, so nothing needs sending again.
  virtual bool Lossless() const = 0;
};

}  // namespace platform::net
