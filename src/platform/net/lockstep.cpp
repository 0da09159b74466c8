#include "platform/net/lockstep.h"

#include <algorithm>
#include <iostream>

#include "platform/net/key_owner.h"

namespace platform::net {
namespace {

using machine::kNever;
using machine::Time;
using machine::TimedKey;

constexpr Time kSecond = machine::kUnitsPerSecond;
constexpr Time kFrame = kSecond / 35;
// A promise that grew by this much is worth a message of its own.
constexpr Time kSendStep = kSecond / 70;
constexpr auto kResendEvery = std::chrono::milliseconds(15);
constexpr auto kShowStallAfter = std::chrono::milliseconds(500);
constexpr auto kSilenceLimit = std::chrono::seconds(10);
constexpr int kWaitSliceMs = 5;
// Keys that enter within one frame: several held keys repeating and a few presses, never more.
constexpr int kMaxKeysPerFrame = 16;
// Picture checks of frames this side has not shown yet: a peer is a few seconds ahead at most.
constexpr std::size_t kMaxChecksAhead = 16;
// Messages that bring nothing new (repeats while waiting, duplicates) in any one second.
constexpr long kMaxIdleMessagesPerSecond = 1000;
constexpr std::size_t kMaxIdleBytesPerSecond = 256 * 1024;
constexpr std::size_t kMaxIdleBytesPerStep = 1024;
// What one look at the connection handles, so a flood cannot keep the game from running.
constexpr int kMaxMessagesPerPump = 256;
// After a failure the other side is told by the connection's end alone.
constexpr int kCloseAfterFailureMs = 200;
constexpr int kCloseMs = 1000;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

bool Lockstep::KeyLine::Room(Time t) {
  const long frame = static_cast<long>(t / kFrame);
  if (frame != crowdedFrame) {
    crowdedFrame = frame;
    inFrame = 0;
  }
  return ++inFrame <= kMaxKeysPerFrame;
}

Lockstep::Lockstep(Transport& link, machine::KeySource& local, bool host, int delayFrames, StallView& view)
    : link_(link),
      local_(local),
      host_(host),
      delay_(delayFrames * kFrame),
      view_(view),
      pacedWall_(Clock::now()),
      lastHeard_(Clock::now()),
      rateWindow_(Clock::now()),
      start_(Clock::now()) {}

void Lockstep::TakeLocal(Time time) {
  if (time <= localTime_) return;
  localTime_ = time;
  std::vector<TimedKey> entered;
  local_.Collect(time, entered);
  bool added = false;
  for (TimedKey& key : entered) {
    // Where the key enters, both sides judge it again; this spares the wire what cannot count.
    if (!KeyCounts(host_, key.key)) continue;
    // Stamped from the key's own time, so a script's key enters at a time the script alone decides.
    const Time stamped = key.time + delay_;
    if (!own_.Room(stamped)) continue;
    own_.keys.push_back({stamped, std::move(key.key)});
    added = true;
  }
  own_.horizon = time + delay_;
  SendIfDue(added);
}

void Lockstep::SendIfDue(bool keysAdded) {
  if (keysAdded || own_.horizon - sentHorizon_ >= kSendStep) Send();
}

void Lockstep::Send() {
  Input input;
  input.horizon = own_.horizon;
  input.keysSeen = peer_.End();
  input.horizonSeen = std::max<Time>(0, peer_.horizon);
  input.first = ownAcked_;
  const std::uint32_t end = std::min<std::uint32_t>(own_.End(), ownAcked_ + kMaxKeysPerInput);
  for (std::uint32_t number = ownAcked_; number < end; ++number) input.keys.push_back(own_.At(number));
  // A promise may cover only the keys that travel with it.
  if (end < own_.End()) input.horizon = std::min(input.horizon, own_.At(end).time - 1);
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

Time Lockstep::AheadLimit() const { return std::max<Time>(localTime_, 0) + 2 * delay_ + kSecond; }

bool Lockstep::Accept(const Input& input) {
  const auto bad = [this] { return Fail(kPeerLostStatus, "The other player's game sent a message that makes no sense"); };
  if (input.first > peer_.End() || input.keysSeen > own_.End() || input.horizonSeen > std::max<Time>(0, own_.horizon)) {
    return bad();
  }
  if (input.horizon > AheadLimit()) return Fail(kPeerLostStatus, "The other player's game ran too far ahead");
  for (std::size_t i = 0; i < input.keys.size(); ++i) {
    const std::uint32_t number = input.first + static_cast<std::uint32_t>(i);
    const TimedKey& key = input.keys[i];
    if (number < peer_.End()) {
      // A key sent again must be the one sent before (those already played are forgotten).
      if (number >= peer_.base && (peer_.At(number).time != key.time || peer_.At(number).key != key.key)) return bad();
      continue;
    }
    if (!MaySend(!host_, key.key)) return Fail(kPeerLostStatus, "The other player sent a key it does not own");
    // A new key must keep the promises made before it.
    if (key.time <= peer_.horizon || (!peer_.keys.empty() && key.time < peer_.keys.back().time)) return bad();
    if (!peer_.Room(key.time)) return Fail(kPeerLostStatus, "The other player's game sent more keys than a keyboard gives");
    peer_.keys.push_back(key);
  }
  // Play starts with the other side's first promise; the wait for it is the start's, not a stall.
  if (peer_.horizon < 0) start_ = Clock::now();
  if (input.first + input.keys.size() >= peer_.End()) peer_.horizon = std::max(peer_.horizon, input.horizon);
  ownAcked_ = std::max<std::uint32_t>(ownAcked_, input.keysSeen);
  horizonAcked_ = std::max(horizonAcked_, input.horizonSeen);
  Forget();
  return true;
}

bool Lockstep::AcceptCheck(const Check& check) {
  const auto repeated = [this] { return Fail(kPeerLostStatus, "The other player's game repeated a check"); };
  if (check.frame <= lastOwnCheck_) {
    // A frame this side has shown: its own hash waits here unless the two were compared already.
    if (ownChecks_.count(check.frame) == 0) return repeated();
    peerChecks_[check.frame] = check.hash;
    return Compare(check.frame);
  }
  if (peerChecks_.size() >= kMaxChecksAhead) return Fail(kPeerLostStatus, "The other player's game ran too far ahead");
  return peerChecks_.emplace(check.frame, check.hash).second || repeated();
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

bool Lockstep::WithinRate(std::size_t bytes) {
  const Clock::time_point now = Clock::now();
  const Time horizon = std::max<Time>(peer_.horizon, 0);
  if (now - rateWindow_ >= std::chrono::seconds(1)) {
    rateWindow_ = now;
    windowHorizon_ = horizon;
    windowMessages_ = 0;
    windowBytes_ = 0;
  }
  ++windowMessages_;
  windowBytes_ += bytes;
  // A game running faster than the wall clock (headless, unpaced) repeats
  // itself more often: one more message for every step the promise moved.
  const long steps = static_cast<long>((horizon - windowHorizon_) / kSendStep);
  const bool within = windowMessages_ <= kMaxIdleMessagesPerSecond + steps &&
                      windowBytes_ <= kMaxIdleBytesPerSecond + static_cast<std::size_t>(steps) * kMaxIdleBytesPerStep;
  return within || Fail(kPeerLostStatus, "The other player's game sent too much");
}

bool Lockstep::Handle(const Bytes& message) {
  lastHeard_ = Clock::now();
  Input input;
  if (Decode(message, input)) {
    const std::uint32_t keys = peer_.End();
    const Time horizon = peer_.horizon;
    const std::uint32_t acked = ownAcked_;
    if (!Accept(input)) return false;
    // What moves the session on is bounded by the game's own pace; only the rest is rationed.
    const bool news = peer_.End() > keys || peer_.horizon - horizon >= kSendStep || ownAcked_ > acked;
    return news || WithinRate(message.size());
  }
  Check check;
  if (Decode(message, check)) return AcceptCheck(check);
  // The start's pings may arrive late, or twice.
  std::uint32_t number = 0;
  if (DecodePing(message, Kind::Ping, number) || DecodePing(message, Kind::Pong, number)) {
    return WithinRate(message.size());
  }
  return Fail(kPeerLostStatus, "The other player's game sent a message that makes no sense");
}

bool Lockstep::Pump(int ms) {
  Bytes message;
  Transport::Event event = link_.Receive(ms, message);
  for (int handled = 0; event != Transport::Event::None && handled < kMaxMessagesPerPump; ++handled) {
    if (event == Transport::Event::Gone) {
      peerGone_ = true;
      break;
    }
    if (!Handle(message)) return false;
    event = link_.Receive(0, message);
  }
  return endStatus_ == 0;
}

void Lockstep::SleepUntil(Time t) {
  // While the game sleeps (a tune, the clock), this side's promise moves on
  // with the wall clock, so the other side does not wait for the sleep's end;
  // never past the other's promise, and the line is served all the while, so
  // a late promise of the other's only holds this one back until it comes.
  for (Time step = localTime_ + kFrame; step < t; step += kFrame) {
    pacer_->SleepUntil(step);
    if (step <= peer_.horizon) TakeLocal(step);
    if (!Pump(0)) End();
  }
  pacer_->SleepUntil(t);
  pacedTime_ = t;
  pacedWall_ = Clock::now();
}

void Lockstep::AwaitPeer(Time t) {
  if (peer_.horizon >= t) return;
  if (sentHorizon_ < own_.horizon) Send();
  const auto start = Clock::now();
  // Held back only from the moment the wall clock reaches t; without a pacer, from the start.
  const auto due = pacer_ == nullptr ? start
                                     : pacedWall_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                                        machine::Seconds(t - pacedTime_)));
  const bool starting = peer_.horizon < 0;
  const auto account = [&] {
    if (starting) return;
    const double held = std::chrono::duration<double>(Clock::now() - std::max(start, due)).count();
    if (held <= 1.0 / 35) return;
    ++figures_.stalls;
    figures_.stalledSeconds += held;
  };
  bool shown = false;
  while (peer_.horizon < t) {
    const bool fine = Pump(kWaitSliceMs);
    if (fine && peer_.horizon >= t) break;
    if (!fine || peerGone_ || PeerSilent()) {
      if (endStatus_ == 0) Fail(kPeerLostStatus, "The other player left");
      account();
      End();
    }
    if (!shown && Clock::now() - std::max(start, due) > kShowStallAfter) {
      view_.Waiting(true);
      shown = true;
    }
    if (Clock::now() - lastSent_ >= kResendEvery) Send();
    view_.Idle();
  }
  if (shown) view_.Waiting(false);
  account();
}

Lockstep::KeyLine* Lockstep::NextLine() {
  KeyLine& first = host_ ? own_ : peer_;
  KeyLine& second = host_ ? peer_ : own_;
  if (!second.Waiting()) return first.Waiting() ? &first : nullptr;
  if (!first.Waiting()) return &second;
  return first.At(first.entered).time <= second.At(second.entered).time ? &first : &second;
}

bool Lockstep::Counts(const KeyLine& line, const TimedKey& key) const {
  return KeyCounts(&line == &own_ ? host_ : !host_, key.key);
}

void Lockstep::Forget() {
  for (KeyLine* line : {&own_, &peer_}) {
    const std::uint32_t needed = line == &own_ ? std::min(ownAcked_, own_.entered) : peer_.entered;
    while (line->base < needed && !line->keys.empty()) {
      line->keys.pop_front();
      ++line->base;
    }
  }
}

void Lockstep::Collect(Time time, std::vector<TimedKey>& keys) {
  TakeLocal(time);
  if (!Pump(0)) End();
  AwaitPeer(time);
  for (KeyLine* line = NextLine(); line != nullptr && line->At(line->entered).time <= time; line = NextLine()) {
    const TimedKey& key = line->At(line->entered++);
    if (Counts(*line, key)) keys.push_back(key);
  }
  Forget();
}

Time Lockstep::NextKeyTime(Time, Time deadline) {
  for (;;) {
    const Time known = std::min(own_.horizon, peer_.horizon);
    // Keys that will not count on this screen are passed over, so they end no
    // wait; the screen stays until the wait ends, so both sides pass over the same.
    KeyLine* line = NextLine();
    while (line != nullptr && line->At(line->entered).time <= std::min(known, deadline) &&
           !Counts(*line, line->At(line->entered))) {
      ++line->entered;
      line = NextLine();
    }
    const Time next = line != nullptr ? line->At(line->entered).time : kNever;
    if (next <= known) return next;
    if (known >= deadline) return kNever;
    // This side's keyboard is read ahead of the game, up to the other side's
    // promise, so a timed wait never waits for a round trip per frame.
    const Time reach = std::min(deadline, peer_.horizon);
    if (localTime_ < reach) {
      const Time target = std::min(reach, localTime_ + kFrame);
      const Time key = local_.NextKeyTime(localTime_, target);
      TakeLocal(key <= target ? key : target);
      if (!Pump(0)) End();
    } else {
      AwaitPeer(known + 1);
    }
  }
}

void Lockstep::Checked(long frame, std::uint64_t hash) {
  lastOwnCheck_ = frame;
  ownChecks_[frame] = hash;
  link_.Send(Encode(Check{frame, hash}), true);
  if (!Compare(frame)) End();
}

int Lockstep::Finish(int status) {
  figures_.seconds = SecondsSince(start_);
  const auto end = Clock::now() + kSilenceLimit;
  // A session that failed has nothing more to tell; one that ended well lets the other side catch up.
  while (endStatus_ == 0 && !peerGone_ && !PeerSilent() && Clock::now() < end &&
         (ownAcked_ < own_.End() || horizonAcked_ < own_.horizon || !ownChecks_.empty())) {
    if (Clock::now() - lastSent_ >= kResendEvery) Send();
    Pump(kWaitSliceMs);
  }
  if (endStatus_ == kOutOfStepStatus && status != kOutOfStepStatus) {
    std::cerr << endMessage_ << "\n";
    status = kOutOfStepStatus;
  }
  link_.Close(endStatus_ == 0 ? kCloseMs : kCloseAfterFailureMs);
  return status;
}

LockstepFigures Lockstep::Figures() const { return figures_; }

}  // namespace platform::net
