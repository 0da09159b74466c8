#pragma once
// Two machines in lockstep: each runs the whole game, and this key source
// gives both the same keys at the same virtual instants. Each side's keys are
// stamped a fixed delay ahead of its present and sent with a promise, the
// horizon: no other key of this side enters at or before it. A wait passes a
// virtual instant only once both promises reach it. At one instant the host's
// keys come first. Every key is judged twice: where it arrives, by what its
// sender could ever own, and where it enters, by whose keys count on the
// screen then running, the same on both sides.

#include <chrono>
#include <cstdint>
#include <deque>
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
  long stalls = 0;  // waits that held the game back longer than one frame
  double stalledSeconds = 0;  // how long the game was held back in all
  double seconds = 0;  // from the start of play (the other side's first promise) to its end
};

class Lockstep : public machine::KeySource, public machine::FrameWatcher, public machine::Pacer {
 public:
  Lockstep(Transport& link, machine::KeySource& local, bool host, int delayFrames, StallView& view);

  void Collect(machine::Time time, std::vector<machine::TimedKey>& keys) override;
  machine::Time NextKeyTime(machine::Time after, machine::Time deadline) override;
  void Checked(long frame, std::uint64_t hash) override;
  // Passes the run's pacing on (only once PaceWith gave a pacer), noting where
  // virtual time meets the wall, so a wait for the other player counts as a
  // stall only once its moment is due.
  void SleepUntil(machine::Time t) override;
  void PaceWith(machine::Pacer* pacer) { pacer_ = pacer; }

  // Once the game has ended: keeps sending until the other side holds every
  // key and promise it may still need, or has gone. Returns the session's
  // status, 6 when a late picture hash shows the two fell out of step.
  int Finish(int status);
  // Why the session ended early; empty when it did not.
  const std::string& EndMessage() const { return endMessage_; }

  LockstepFigures Figures() const;

 private:
  using Clock = std::chrono::steady_clock;

  // One side's keys, numbered from 0 in the order they enter; those no side
  // needs any more are forgotten from the front.
  struct KeyLine {
    std::deque<machine::TimedKey> keys;
    std::uint32_t base = 0;       // the number of keys.front()
    std::uint32_t entered = 0;    // keys below this number have entered the game or been passed over
    machine::Time horizon = -1;
    long crowdedFrame = -1;       // the frame of the last key, and how many keys it holds
    int inFrame = 0;
    std::uint32_t End() const { return base + static_cast<std::uint32_t>(keys.size()); }
    const machine::TimedKey& At(std::uint32_t number) const { return keys[number - base]; }
    bool Waiting() const { return entered < End(); }
    // False when the frame of a key at time t already holds as many keys as any keyboard gives.
    bool Room(machine::Time t);
  };

  // Takes this side's keys that have entered by time and promises the rest.
  void TakeLocal(machine::Time time);
  void SendIfDue(bool keysAdded);
  void Send();
  // Waits until the other side's promise reaches t.
  void AwaitPeer(machine::Time t);
  // Handles what has come within ms; false when the session must end.
  bool Pump(int ms);
  bool Handle(const Bytes& message);
  bool WithinRate(std::size_t bytes);
  bool Accept(const Input& input);
  bool AcceptCheck(const Check& check);
  bool Compare(long frame);
  // The line whose key enters next, host first at one instant; nullptr when neither has one waiting.
  KeyLine* NextLine();
  bool Counts(const KeyLine& line, const machine::TimedKey& key) const;
  void Forget();
  // The latest time the other side may promise now: a peer is never more than two delays ahead.
  machine::Time AheadLimit() const;
  // Ends the session on the spot with the pending or given ending.
  [[noreturn]] void End();
  bool Fail(int status, const std::string& message);
  bool PeerSilent() const;

  Transport& link_;
  machine::KeySource& local_;
  bool host_;
  machine::Time delay_;
  StallView& view_;
  machine::Pacer* pacer_ = nullptr;
  machine::Time pacedTime_ = 0;  // the last virtual time the pacer reached, and when
  Clock::time_point pacedWall_;

  machine::Time localTime_ = -1;  // this side's keyboard has been read up to here
  KeyLine own_;
  KeyLine peer_;
  std::uint32_t ownAcked_ = 0;         // own keys the other side holds
  machine::Time horizonAcked_ = -1;    // own promise the other side holds
  machine::Time sentHorizon_ = -1;
  Clock::time_point lastSent_{};
  Clock::time_point lastHeard_;
  bool peerGone_ = false;
  Clock::time_point rateWindow_;
  machine::Time windowHorizon_ = 0;  // the other side's promise when the window opened
  long windowMessages_ = 0;
  std::size_t windowBytes_ = 0;

  long lastOwnCheck_ = 0;
  std::map<long, std::uint64_t> ownChecks_;
  std::map<long, std::uint64_t> peerChecks_;

  int endStatus_ = 0;  // nonzero: the session must end with it
  std::string endMessage_;

  Clock::time_point start_;
  LockstepFigures figures_;
};

}  // namespace platform::net
