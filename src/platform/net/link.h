#pragma once
// The connection to the other player's machine, over ENet (UDP): one reliable
// channel for control messages, one unreliable channel for keys.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/wire.h"

namespace platform::net {

inline constexpr int kDefaultPort = 7735;  // UDP; 0 for --host: any free port

// What a side does while it waits for the other to connect.
class ConnectWait {
 public:
  virtual ~ConnectWait() = default;
  // Called about every 50 ms with what is going on; false gives up.
  virtual bool KeepWaiting(const std::string& message) = 0;
};

class Link {
 public:
  enum class Event { None, Message, Gone };

  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // Waits on the port for one guest; nothing when the wait gave up or the port cannot be had.
  static std::unique_ptr<Link> Host(int port, ConnectWait& wait, std::string& error);
  static std::unique_ptr<Link> Join(const std::string& address, int port, ConnectWait& wait, std::string& error);

  void Send(const Bytes& message, bool reliable);
  // Waits up to ms for the next message (ms 0: only what has come).
  Event Receive(int ms, Bytes& message);
  // Lets queued reliable messages reach the peer, then closes, waiting no longer than ms.
  void Close(int ms);

  std::uint64_t BytesSent() const;
  std::uint64_t PacketsSent() const;

 private:
  struct Enet;
  explicit Link(std::unique_ptr<Enet> enet);
  std::unique_ptr<Enet> enet_;
};

}  // namespace platform::net
