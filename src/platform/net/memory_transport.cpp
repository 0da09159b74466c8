/*
 * Carries messages between two endpoints in one process through two queues, one for each
 * direction, sorted by the moment a message falls due. Sending decides a message's faults at once
 * and files it in one lane; receiving sleeps on the other lane until its earliest entry is due.
 * Each lane has its own mutex and condition variable, so the two ends may run on different
 * threads. Both ends share ownership of both lanes, so either end may be destroyed first.
 */
#include "platform/net/memory_transport.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>

namespace platform::net {
namespace {

using Clock = std::chrono::steady_clock;

// One direction: messages ordered by the moment they may be taken.
class Lane {
 public:
  explicit Lane(const LinkFaults& faults) : faults_(faults), random_(faults.seed) {}

  void Put(const Bytes& message, bool reliable) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    Clock::time_point due = Clock::now() + std::chrono::milliseconds(faults_.delayMs);
    int copies = 1;
    if (!reliable) {
      if (Chance(faults_.loss)) return;
      if (Chance(faults_.duplicate)) copies = 2;
      // With delayMs 50 and jitterMs 20 a message falls due 50 to 70 ms from now, so one sent 5 ms
      // later can still overtake it.
      if (faults_.jitterMs > 0) {
        due += std::chrono::milliseconds(std::uniform_int_distribution<int>(0, faults_.jitterMs)(random_));
      }
    } else if (due < lastReliable_) {
      due = lastReliable_;  // reliable messages keep their order whatever the jitter did before them
    }
    if (reliable) lastReliable_ = due;
    // Both copies have the same due time; the sequence number keeps their keys distinct, or the
    // map would drop the second, and puts equal times in sending order.
    for (int i = 0; i < copies; ++i) queue_.emplace(std::make_pair(due, sequence_++), message);
    ready_.notify_all();
  }

  // Looks at the queue before the deadline, so ms 0 still takes a message already due. The loop
  // checks everything again after each wake, which may come from a new message, a close or nothing
  // at all.
  Transport::Event Take(int ms, Bytes& message) {
    std::unique_lock lock(mutex_);
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const Clock::time_point now = Clock::now();
      if (!queue_.empty() && queue_.begin()->first.first <= now) {
        message = std::move(queue_.begin()->second);
        queue_.erase(queue_.begin());
        return Transport::Event::Message;
      }
      // A closed lane still hands over what was sent before the close.
      if (closed_ && queue_.empty()) return Transport::Event::Gone;
      if (now >= end) return Transport::Event::None;
      Clock::time_point wake = end;
      if (!queue_.empty() && queue_.begin()->first.first < wake) wake = queue_.begin()->first.first;
      ready_.wait_until(lock, wake);
    }
  }

  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    ready_.notify_all();
  }

 private:
  // A share of 0 draws no number, so the faults switched on also shape the sequence a seed gives.
  bool Chance(double share) { return share > 0 && std::uniform_real_distribution<double>(0, 1)(random_) < share; }

  const LinkFaults faults_;
  std::mt19937 random_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::map<std::pair<Clock::time_point, std::uint64_t>, Bytes> queue_;
  std::uint64_t sequence_ = 0;
  Clock::time_point lastReliable_{};
  bool closed_ = false;
};

class MemoryTransport : public Transport {
 public:
  MemoryTransport(std::shared_ptr<Lane> out, std::shared_ptr<Lane> in) : out_(std::move(out)), in_(std::move(in)) {}
  ~MemoryTransport() override { Close(0); }
  MemoryTransport(const MemoryTransport&) = delete;
  MemoryTransport& operator=(const MemoryTransport&) = delete;

  void Send(const Bytes& message, bool reliable) override {
    figures_.bytesSent += message.size();
    ++figures_.packetsSent;
    out_->Put(message, reliable);
  }
  Event Receive(int ms, Bytes& message) override { return in_->Take(ms, message); }
  // Ends only the outgoing direction: this side can still take what the other sends.
  void Close(int) override { out_->Close(); }
  TransportFigures Figures() const override { return figures_; }
  bool Lossless() const override { return false; }

 private:
  std::shared_ptr<Lane> out_;
  std::shared_ptr<Lane> in_;
  TransportFigures figures_;
};

}  // namespace

std::pair<std::unique_ptr<Transport>, std::unique_ptr<Transport>> MemoryPair(const LinkFaults& there,
                                                                            const LinkFaults& back) {
  auto forth = std::make_shared<Lane>(there);
  auto home = std::make_shared<Lane>(back);
  return {std::make_unique<MemoryTransport>(forth, home), std::make_unique<MemoryTransport>(home, forth)};
}

}  // namespace platform::net
