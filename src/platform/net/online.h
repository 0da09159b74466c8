#pragma once
// An online session as a backend sets it up: the connection and its start,
// the lockstep key source and the closing figures.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/machine.h"
#include "platform/net/lockstep.h"
#include "platform/net/online_options.h"
#include "platform/net/transport.h"

namespace platform::net {

class Session {
 public:
  Session();
  ~Session();
  // Connects and agrees on the start (the game directory must be set); false with a message.
  bool Start(const OnlineOptions& online, double clock, ConnectWait& wait, std::string& error);
  // Sets a run to play the session: the host's clock and setup.dat (held in
  // memory on the guest), a recording, and the lockstep around the local keys.
  void Apply(machine::Options& options, machine::Parts& parts, StallView& view);
  // After the run: lets the other side finish, reports the figures, returns the final status.
  int Finish(int status);
  // Why the session ended before the game did (the other player left, ...); empty when it did not.
  std::string EndMessage() const;
  // How long after its press a key enters the game, as agreed at the start.
  machine::Time KeyDelay() const;

 private:
  struct Agreed;
  std::unique_ptr<Agreed> agreed_;
  std::unique_ptr<Transport> link_;
  std::unique_ptr<Lockstep> lockstep_;
};

// For a backend without a window: messages on standard error, a time limit on the wait for the peer.
class ConsoleWait : public ConnectWait {
 public:
  explicit ConsoleWait(double seconds);
  bool KeepWaiting(const std::string& message) override;

 private:
  std::string shown_;
  std::chrono::steady_clock::time_point end_;
};

class ConsoleStallView : public StallView {
 public:
  void Waiting(bool on) override;
  void Idle() override {}
};

}  // namespace platform::net
