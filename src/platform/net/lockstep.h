#pragma once
// Two machines in lockstep: each runs the whole game, and this key source
// gives both the same keys at the same virtual instants. Each side's keys are
// stamped a fixed delay ahead of its present and sent with a promise, the
// horizon: no other key of this side enters at or before it. A wait passes a
// virtual instant only once both promises reach it. At one instant the host's
// keys come first.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/common/machine.h"
#include "platform/net/transport.h"
#include "platform/net/wire.h"

namespace platform::net {

// The session ended because the other player left, or its game sent nonsense.
inline constexpr int kPeerLostStatus = 5;
// The two games fell out of step.
inline constexpr int kOutOfStepStatus = 6;

// How a backend shows that the other player's keys are late.
class StallView {
 public:
  virtual ~StallView() = default;
  // The game has waited more than half a second for the other player (on), or goes on again (off).
  virtual void Waiting(bool on) = 0;
  // Called every few milliseconds while waiting: a window handles its events here.
  virtual void Idle() = 0;
};

struct LockstepFigures {
  long stalls = 0;  // frames held back longer than one frame by the other player's keys
  double stalledSeconds = 0;
  double seconds = 0;  // from the start of play to its end
};

class Lockstep : public machine::KeySource, public machine::FrameWatcher {
 public:
  Lockstep(Transport& link, machine::KeySource& local, bool host, int delayFrames, StallView& view);

  void Collect(machine::Time time, std::vector<machine::TimedKey>& keys) override;
  machine::Time NextKeyTime(machine::Time after, machine::Time deadline) override;
  void Checked(long frame, std::uint64_t hash) override;

  // Once the game has ended: keeps sending until the other side holds every
  // key and promise it may still need, or has gone. Returns the session's
  // status, 6 when a late picture hash shows the two fell out of step.
  int Finish(int status);

  LockstepFigures Figures() const;

 private:
  using Clock = std::chrono::steady_clock;

  // Takes this side's keys that have entered by time and promises the rest.
  void TakeLocal(machine::Time time);
  void SendIfDue(bool keysAdded);
  void Send();
  // Waits until the other side's promise reaches t; a wait that holds the game
  // back (not one for the next key) counts as a stall when it is longer than a frame.
  void AwaitPeer(machine::Time t, bool holdsGame);
  // Handles what has come within ms; false when the session must end.
  bool Pump(int ms);
  bool Handle(const Bytes& message);
  bool Accept(const Input& input);
  bool Compare(long frame);
  machine::Time NextUndelivered() const;
  // Ends the session on the spot with the pending or given ending.
  [[noreturn]] void End();
  bool Fail(int status, const std::string& message);
  bool PeerSilent() const;

  Transport& link_;
  machine::KeySource& local_;
  bool host_;
  machine::Time delay_;
  StallView& view_;

  machine::Time localTime_ = -1;  // this side's keyboard has been read up to here
  std::vector<machine::TimedKey> own_;
  std::vector<machine::TimedKey> peer_;
  machine::Time ownHorizon_ = -1;
  machine::Time peerHorizon_ = -1;
  std::size_t ownDelivered_ = 0;
  std::size_t peerDelivered_ = 0;
  std::uint32_t ownAcked_ = 0;         // own keys the other side holds
  machine::Time horizonAcked_ = -1;    // own promise the other side holds
  machine::Time sentHorizon_ = -1;
  Clock::time_point lastSent_{};
  Clock::time_point lastHeard_;
  bool peerGone_ = false;

  std::map<long, std::uint64_t> ownChecks_;
  std::map<long, std::uint64_t> peerChecks_;

  int endStatus_ = 0;  // nonzero: the session must end with it
  std::string endMessage_;

  Clock::time_point start_;
  LockstepFigures figures_;
};

}  // namespace platform::net
