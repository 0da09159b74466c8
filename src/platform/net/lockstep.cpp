#include "platform/net/lockstep.h"

#include <algorithm>
#include <iostream>

#include "platform/net/key_owner.h"

namespace platform::net {
namespace {

using machine::kNever;
using machine::Time;
using machine::TimedKey;

constexpr Time kFrame = machine::kUnitsPerSecond / 35;
// A promise that grew by this much is worth a message of its own.
constexpr Time kSendStep = machine::kUnitsPerSecond / 70;
constexpr auto kResendEvery = std::chrono::milliseconds(15);
constexpr auto kShowStallAfter = std::chrono::milliseconds(500);
constexpr auto kSilenceLimit = std::chrono::seconds(10);
constexpr int kWaitSliceMs = 5;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

Lockstep::Lockstep(Transport& link, machine::KeySource& local, bool host, int delayFrames, StallView& view)
    : link_(link),
      local_(local),
      host_(host),
      delay_(delayFrames * kFrame),
      view_(view),
      lastHeard_(Clock::now()),
      start_(Clock::now()) {}

void Lockstep::TakeLocal(Time time) {
  if (time <= localTime_) return;
  localTime_ = time;
  std::vector<TimedKey> entered;
  local_.Collect(time, entered);
  bool added = false;
  for (TimedKey& key : entered) {
    if (!KeyCounts(host_, key.key)) continue;
    // Stamped from the key's own time, so a script's key enters at a time the script alone decides.
    own_.push_back({key.time + delay_, std::move(key.key)});
    added = true;
  }
  ownHorizon_ = time + delay_;
  SendIfDue(added);
}

void Lockstep::SendIfDue(bool keysAdded) {
  if (keysAdded || ownHorizon_ - sentHorizon_ >= kSendStep) Send();
}

void Lockstep::Send() {
  Input input;
  input.horizon = ownHorizon_;
  input.keysSeen = static_cast<std::uint32_t>(peer_.size());
  input.horizonSeen = std::max<Time>(0, peerHorizon_);
  input.first = ownAcked_;
  const std::size_t end = std::min(own_.size(), ownAcked_ + kMaxKeysPerInput);
  input.keys.assign(own_.begin() + ownAcked_, own_.begin() + static_cast<long>(end));
  // A promise may cover only the keys that travel with it.
  if (end < own_.size()) input.horizon = std::min(input.horizon, own_[end].time - 1);
  if (input.horizon < 0) return;
  link_.Send(Encode(input), false);
  sentHorizon_ = input.horizon;
  lastSent_ = Clock::now();
}

bool Lockstep::Fail(int status, const std::string& message) {
  if (endStatus_ == 0) {
    endStatus_ = status;
    endMessage_ = message;
  }
  return false;
}

void Lockstep::End() {
  std::cerr << endMessage_ << "\n";
  machine::Quit(endStatus_);
}

bool Lockstep::PeerSilent() const { return Clock::now() - lastHeard_ > kSilenceLimit; }

bool Lockstep::Accept(const Input& input) {
  const auto bad = [this] { return Fail(kPeerLostStatus, "The other player's game sent a message that makes no sense"); };
  if (input.first > peer_.size() || input.keysSeen > own_.size() || input.horizonSeen > std::max<Time>(0, ownHorizon_)) {
    return bad();
  }
  for (std::size_t i = 0; i < input.keys.size(); ++i) {
    const std::size_t number = input.first + i;
    const TimedKey& key = input.keys[i];
    if (number < peer_.size()) {
      if (peer_[number].time != key.time || peer_[number].key != key.key) return bad();
      continue;
    }
    // A new key must keep the promises made before it.
    if (key.time <= peerHorizon_ || (!peer_.empty() && key.time < peer_.back().time)) return bad();
    peer_.push_back(key);
  }
  if (input.first + input.keys.size() >= peer_.size()) peerHorizon_ = std::max(peerHorizon_, input.horizon);
  ownAcked_ = std::max<std::uint32_t>(ownAcked_, input.keysSeen);
  horizonAcked_ = std::max(horizonAcked_, input.horizonSeen);
  return true;
}

bool Lockstep::Compare(long frame) {
  const auto own = ownChecks_.find(frame);
  const auto peer = peerChecks_.find(frame);
  if (own == ownChecks_.end() || peer == peerChecks_.end()) return true;
  const bool same = own->second == peer->second;
  ownChecks_.erase(own);
  peerChecks_.erase(peer);
  return same || Fail(kOutOfStepStatus, "Out of step at frame " + std::to_string(frame));
}

bool Lockstep::Handle(const Bytes& message) {
  lastHeard_ = Clock::now();
  Input input;
  if (Decode(message, input)) return Accept(input);
  Check check;
  if (Decode(message, check)) {
    if (!peerChecks_.emplace(check.frame, check.hash).second) return Fail(kPeerLostStatus, "The other player's game repeated a check");
    return Compare(check.frame);
  }
  return Fail(kPeerLostStatus, "The other player's game sent a message that makes no sense");
}

bool Lockstep::Pump(int ms) {
  Bytes message;
  for (Transport::Event event = link_.Receive(ms, message); event != Transport::Event::None; event = link_.Receive(0, message)) {
    if (event == Transport::Event::Gone) {
      peerGone_ = true;
      break;
    }
    if (!Handle(message)) return false;
  }
  return endStatus_ == 0;
}

void Lockstep::AwaitPeer(Time t, bool holdsGame) {
  if (peerHorizon_ >= t) return;
  const auto start = Clock::now();
  const auto account = [&] {
    const double waited = SecondsSince(start);
    if (!holdsGame || waited <= 1.0 / 35) return;
    ++figures_.stalls;
    figures_.stalledSeconds += waited;
  };
  bool shown = false;
  while (peerHorizon_ < t) {
    const bool fine = Pump(kWaitSliceMs);
    if (fine && peerHorizon_ >= t) break;
    if (!fine || peerGone_ || PeerSilent()) {
      if (endStatus_ == 0) Fail(kPeerLostStatus, "The other player left");
      account();
      End();
    }
    if (!shown && Clock::now() - start > kShowStallAfter) {
      view_.Waiting(true);
      shown = true;
    }
    if (Clock::now() - lastSent_ >= kResendEvery) Send();
    view_.Idle();
  }
  if (shown) view_.Waiting(false);
  account();
}

Time Lockstep::NextUndelivered() const {
  const Time own = ownDelivered_ < own_.size() ? own_[ownDelivered_].time : kNever;
  const Time peer = peerDelivered_ < peer_.size() ? peer_[peerDelivered_].time : kNever;
  return std::min(own, peer);
}

void Lockstep::Collect(Time time, std::vector<TimedKey>& keys) {
  TakeLocal(time);
  if (!Pump(0)) End();
  AwaitPeer(time, true);
  std::vector<TimedKey>& first = host_ ? own_ : peer_;
  std::vector<TimedKey>& second = host_ ? peer_ : own_;
  std::size_t& firstDelivered = host_ ? ownDelivered_ : peerDelivered_;
  std::size_t& secondDelivered = host_ ? peerDelivered_ : ownDelivered_;
  for (;;) {
    const bool firstDue = firstDelivered < first.size() && first[firstDelivered].time <= time;
    const bool secondDue = secondDelivered < second.size() && second[secondDelivered].time <= time;
    if (!firstDue && !secondDue) break;
    const bool takeFirst = firstDue && (!secondDue || first[firstDelivered].time <= second[secondDelivered].time);
    keys.push_back(takeFirst ? first[firstDelivered++] : second[secondDelivered++]);
  }
}

Time Lockstep::NextKeyTime(Time, Time deadline) {
  for (;;) {
    const Time known = std::min(ownHorizon_, peerHorizon_);
    const Time next = NextUndelivered();
    if (next <= known) return next;
    if (known >= deadline) return kNever;
    if (ownHorizon_ <= peerHorizon_) {
      // This side's keyboard is read no further than both promises reach, so
      // every key taken meets the screen it was pressed on.
      const Time target = std::min({known, deadline, localTime_ + kFrame});
      const Time key = local_.NextKeyTime(localTime_, target);
      TakeLocal(key <= target ? key : target);
      if (!Pump(0)) End();
    } else {
      AwaitPeer(known + 1, false);
    }
  }
}

void Lockstep::Checked(long frame, std::uint64_t hash) {
  ownChecks_[frame] = hash;
  link_.Send(Encode(Check{frame, hash}), true);
  if (!Compare(frame)) End();
}

int Lockstep::Finish(int status) {
  figures_.seconds = SecondsSince(start_);
  while (!peerGone_ && !PeerSilent() && endStatus_ != kOutOfStepStatus &&
         (ownAcked_ < own_.size() || horizonAcked_ < ownHorizon_ || !ownChecks_.empty())) {
    Send();
    Pump(kResendEvery.count());
  }
  if (endStatus_ == kOutOfStepStatus && status != kOutOfStepStatus) {
    std::cerr << endMessage_ << "\n";
    status = kOutOfStepStatus;
  }
  link_.Close(1000);
  return status;
}

LockstepFigures Lockstep::Figures() const { return figures_; }

}  // namespace platform::net
