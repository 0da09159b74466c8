// Two lockstep key sources joined in memory, each under a small stand-in for
// the machine, over links that delay, lose, repeat and reorder messages.

#include "platform/net/lockstep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <thread>

#include "frame/platform_view.h"
#include "platform/common/key_script.h"
#include "platform/headless/realtime_pacer.h"
#include "platform/net/handshake.h"
#include "platform/net/memory_transport.h"
#include "platform/platform.h"

namespace {

using platform::PlayPhase;
using platform::machine::kNever;
using platform::machine::kUnitsPerSecond;
using platform::machine::Time;
using platform::machine::TimedKey;
using platform::net::LinkFaults;
using platform::net::Lockstep;

constexpr Time kFrame = kUnitsPerSecond / 35;
constexpr int kDelayFrames = 3;

// Each thread plays one game, and each game is on a screen of its own.
thread_local PlayPhase screen = PlayPhase::Menus;

// The default bindings: player 1's actions are a d w s q r e z.
class ScreenView : public platform::GameView {
 public:
  PlayPhase Phase() const override { return screen; }
  std::string Binding(int, int) const override { return {}; }
  bool BoundTo(int player, const std::string& key, int lastAction) const override {
    const std::string actions = std::string("adwsqrez").substr(0, static_cast<std::size_t>(lastAction));
    return player == 1 && key.size() == 1 && actions.find(key[0]) != std::string::npos;
  }
  bool ComputerPlays() const override { return false; }
  const std::array<std::uint8_t, 8>& Glyph(unsigned char) const override {
    static const std::array<std::uint8_t, 8> blank{};
    return blank;
  }
};

class NoStallView : public platform::net::StallView {
 public:
  void Waiting(bool) override {}
  void Idle() override {}
};

// The machine's waits in miniature: frames that take every key, a timed wait
// that a key ends, a wait for a key. Its log holds each key as it entered and
// where each wait ended; a picture hash of the log goes to the watcher.
class MiniGame {
 public:
  MiniGame(platform::machine::KeySource& keys, platform::machine::FrameWatcher* watcher, bool skewed = false)
      : keys_(keys), watcher_(watcher), skewed_(skewed) {}

  // Holds virtual time to the wall clock, as the machine does with a pacer.
  void PaceWith(platform::machine::Pacer& pacer) { pacer_ = &pacer; }
  // One screen of a single timed wait.
  void Wait(Time span) {
    Advance(0);
    TimedWait(span);
  }
  // One screen that sleeps (for a tune, for the clock) without asking for keys.
  void Sleep(Time span) {
    Advance(0);
    Advance(span);
  }

  std::vector<std::string> Play() {
    try {
      Advance(0);
      screen = PlayPhase::Fighting;
      Frames(70);
      screen = PlayPhase::Menus;
      TimedWait(2 * kUnitsPerSecond);
      KeyWait(now_ + 10 * kUnitsPerSecond);
      screen = PlayPhase::Fighting;
      Frames(105);
      screen = PlayPhase::Paused;
      Frames(35);
      TimedWait(kUnitsPerSecond);
      screen = PlayPhase::Menus;
      KeyWait(now_ + 3 * kUnitsPerSecond);
    } catch (...) {
      log_.push_back("ended");
    }
    return log_;
  }

 private:
  void Advance(Time t) {
    if (pacer_ != nullptr) pacer_->SleepUntil(t);
    now_ = t;
    std::vector<TimedKey> keys;
    keys_.Collect(t, keys);
    for (TimedKey& key : keys) {
      log_.push_back(platform::common::ScriptTime(now_) + " took " + platform::common::ScriptTime(key.time) + " " +
                     platform::common::WordFromKey(key.key));
      buffer_.push_back(std::move(key));
    }
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Advance(now_ + kFrame);
      buffer_.clear();
      if (++frames_ % 35 != 0 || watcher_ == nullptr) continue;
      std::string all;
      for (const std::string& line : log_) all += line + "\n";
      watcher_->Checked(frames_, std::hash<std::string>()(all) + (skewed_ ? 1 : 0));
    }
  }
  void TimedWait(Time span) {
    const Time end = now_ + span;
    Advance(std::min(end, keys_.NextKeyTime(now_, end)));
    log_.push_back(platform::common::ScriptTime(now_) + " timed wait ends");
    buffer_.clear();
  }
  void KeyWait(Time until) {
    while (buffer_.empty()) {
      const Time next = keys_.NextKeyTime(now_, until);
      if (next > until) {
        Advance(until);
        log_.push_back(platform::common::ScriptTime(now_) + " key wait gives up");
        return;
      }
      Advance(next);
    }
    log_.push_back(platform::common::ScriptTime(now_) + " key wait ends");
    buffer_.clear();
  }

  platform::machine::KeySource& keys_;
  platform::machine::FrameWatcher* watcher_;
  platform::machine::Pacer* pacer_ = nullptr;
  bool skewed_;
  Time now_ = 0;
  long frames_ = 0;
  std::deque<TimedKey> buffer_;
  std::vector<std::string> log_;
};

std::vector<TimedKey> Keys(const std::string& script) {
  std::vector<TimedKey> keys;
  std::string error;
  EXPECT_TRUE(platform::common::ParseScriptKeys(script, keys, error)) << error;
  return keys;
}

// The host's keys and the guest's that count, a delay later, the host's first at one instant.
std::vector<TimedKey> Merged(const std::string& host, const std::string& guest) {
  std::vector<TimedKey> keys = Keys(host);
  const std::vector<TimedKey> guestKeys = Keys(guest);
  keys.insert(keys.end(), guestKeys.begin(), guestKeys.end());
  std::stable_sort(keys.begin(), keys.end(), [](const TimedKey& a, const TimedKey& b) { return a.time < b.time; });
  for (TimedKey& key : keys) key.time += kDelayFrames * kFrame;
  return keys;
}

struct Side {
  std::vector<std::string> log;
  int status = -1;
};

void PlaySide(platform::net::Transport& link, const std::string& script, bool host, bool skewed, Side& side) {
  platform::common::ScriptKeys local(Keys(script));
  NoStallView view;
  Lockstep lockstep(link, local, host, kDelayFrames, view);
  side.log = MiniGame(lockstep, &lockstep, skewed).Play();
  side.status = lockstep.Finish(0);
}

// Counted: both players' keys on their own screens, several in one frame, the
// host's first at one instant; a host key that ends a timed wait and a key wait.
constexpr const char* kHost = "0.5 8\n3 enter\n5 enter\n5.5 8\n6 4 6\n6.5 p\n";
constexpr const char* kGuestCounted = "0.5 w\n5.5 w q\n6 a d w s q\n";
// Not counted: keys pressed in a fight that enter on the screens after it (a
// wait they must not end, frames that must not take them), and a key of the menus.
constexpr const char* kGuestDropped = "1.96 w\n8.05 d\n10 w\n";
// Player 1's key pressed on the host's keyboard counts nowhere.
constexpr const char* kHostDropped = "1 a\n";

struct LinkCase {
  const char* name;
  LinkFaults faults;
};

TEST(Lockstep, BothSidesTakeTheMergedKeysAtTheSameInstantsOverAnyLink) {
  static const ScreenView view;
  platform::SetGameView(view);
  const std::vector<LinkCase> links = {
      {"clean", {1, 0, 0, 0, 1}},
      {"slow and uneven", {40, 30, 0, 0, 2}},
      {"lossy, repeating and reordering", {10, 40, 0.2, 0.1, 3}},
      {"very lossy", {5, 20, 0.45, 0.2, 4}},
  };
  std::vector<Side> hosts(links.size()), guests(links.size());
  std::vector<std::thread> threads;
  std::vector<std::pair<std::unique_ptr<platform::net::Transport>, std::unique_ptr<platform::net::Transport>>> pairs;
  for (std::size_t i = 0; i < links.size(); ++i) {
    LinkFaults back = links[i].faults;
    back.seed += 100;
    pairs.push_back(platform::net::MemoryPair(links[i].faults, back));
    const std::string host = std::string(kHost) + kHostDropped;
    const std::string guest = std::string(kGuestCounted) + kGuestDropped;
    threads.emplace_back(PlaySide, std::ref(*pairs[i].first), host, true, false, std::ref(hosts[i]));
    threads.emplace_back(PlaySide, std::ref(*pairs[i].second), guest, false, false, std::ref(guests[i]));
  }
  for (std::thread& thread : threads) thread.join();

  platform::common::ScriptKeys alone(Merged(kHost, kGuestCounted));
  const std::vector<std::string> expected = MiniGame(alone, nullptr).Play();
  // The host's Enter ends the first wait, not the guest's key that entered before it.
  const std::string firstEnd = platform::common::ScriptTime(3 * kUnitsPerSecond + kDelayFrames * kFrame) + " timed wait ends";
  ASSERT_NE(std::find(expected.begin(), expected.end(), firstEnd), expected.end()) << firstEnd;
  for (std::size_t i = 0; i < links.size(); ++i) {
    EXPECT_EQ(hosts[i].log, expected) << links[i].name;
    EXPECT_EQ(guests[i].log, expected) << links[i].name;
    EXPECT_EQ(hosts[i].status, 0) << links[i].name;
    EXPECT_EQ(guests[i].status, 0) << links[i].name;
  }
  platform::SetGameView(GameStateView());
}

TEST(Lockstep, APictureThatDiffersEndsBothSidesOutOfStep) {
  static const ScreenView view;
  platform::SetGameView(view);
  auto [host, guest] = platform::net::MemoryPair({5, 10, 0.1, 0.1, 7}, {5, 10, 0.1, 0.1, 8});
  Side hostSide, guestSide;
  std::thread hostThread(PlaySide, std::ref(*host), kHost, true, false, std::ref(hostSide));
  std::thread guestThread(PlaySide, std::ref(*guest), kGuestCounted, false, true, std::ref(guestSide));
  hostThread.join();
  guestThread.join();
  EXPECT_EQ(hostSide.status, platform::net::kOutOfStepStatus);
  EXPECT_EQ(guestSide.status, platform::net::kOutOfStepStatus);
  platform::SetGameView(GameStateView());
}

TEST(Handshake, TheStartHoldsOnSlowAndLossyLinksAndLossDoesNotRaiseTheDelay) {
  struct Case {
    const char* name;
    LinkFaults there, back;  // host to guest, guest to host
    int delayFrames;
  };
  const std::vector<Case> cases = {
      {"clean, 50 ms each way", {50, 0, 0, 0, 1}, {50, 0, 0, 0, 2}, 4},
      {"the same at 40 % loss with repeats", {50, 0, 0.4, 0.2, 3}, {50, 0, 0.4, 0.2, 4}, 4},
      // The host has the guest's greeting long before the guest has the host's.
      // Its round trip sits well below a frame's rounding edge: a busy machine only adds to it.
      {"one way slow", {1515, 0, 0, 0, 5}, {5, 0, 0, 0, 6}, 29},
  };
  for (const Case& c : cases) {
    auto [host, guest] = platform::net::MemoryPair(c.there, c.back);
    platform::net::Hello hello;
    hello.build = "1";
    platform::net::Welcome sent, received;
    sent.clock = 1234;
    sent.setup = platform::net::Bytes{'x'};
    double roundTripMs = 0;
    std::string hostError, guestError;
    bool hostOk = false, guestOk = false;
    std::thread guestThread([&, link = guest.get()] { guestOk = GuestHandshake(*link, hello, received, guestError); });
    hostOk = HostHandshake(*host, hello, sent, roundTripMs, hostError);
    guestThread.join();
    ASSERT_TRUE(hostOk) << c.name << ": " << hostError;
    ASSERT_TRUE(guestOk) << c.name << ": " << guestError;
    EXPECT_EQ(received.delayFrames, c.delayFrames) << c.name << ", " << roundTripMs << " ms";
    EXPECT_EQ(sent.delayFrames, c.delayFrames) << c.name;
    EXPECT_EQ(received.setup, sent.setup) << c.name;
  }
}

// A timed screen waits for the other side's promise like any other: a stall
// when the wait holds the game past its moment, none while the wall clock has not got there.
TEST(Lockstep, StallsCountTimedScreensHeldBackAndNothingBeforeTheirMoment) {
  static const ScreenView view;
  platform::SetGameView(view);
  struct Case {
    const char* name;
    bool paced;
    int promiseAfterMs;  // when the other side's promise past the wait arrives
    long stalls;
  };
  const std::vector<Case> cases = {
      {"unpaced: every wait over a frame holds the game", false, 300, 1},
      {"paced: the promise comes well before its moment is due", true, 100, 0},
      {"paced: the promise comes long after", true, 900, 1},
  };
  for (const Case& c : cases) {
    auto [own, peer] = platform::net::MemoryPair();
    platform::common::ScriptKeys none({});
    NoStallView stallView;
    Lockstep lockstep(*own, none, true, kDelayFrames, stallView);
    const auto promise = [&, link = peer.get()](Time horizon) {
      platform::net::Input input;
      input.horizon = horizon;
      link->Send(platform::net::Encode(input), false);
    };
    promise(kUnitsPerSecond / 2);
    std::thread later([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(c.promiseAfterMs));
      promise(kUnitsPerSecond * 6 / 5);
    });
    platform::headless::RealtimePacer pacer;
    MiniGame game(lockstep, nullptr);
    if (c.paced) {
      lockstep.PaceWith(&pacer);
      game.PaceWith(lockstep);
    }
    game.Wait(kUnitsPerSecond);
    later.join();
    const platform::net::LockstepFigures figures = lockstep.Figures();
    EXPECT_EQ(figures.stalls, c.stalls) << c.name << ", " << figures.stalledSeconds << " s";
    if (c.stalls > 0) {
      EXPECT_GT(figures.stalledSeconds, 0.05) << c.name;
    }
  }
  platform::SetGameView(GameStateView());
}

// Sleeping through a timed screen, a side whose first promise of the other's
// came late still moves its own promise on as soon as that one comes, and not
// only when its sleep ends: else the other side waits out the rest of the sleep.
TEST(Lockstep, APromiseThatComesLateInASleepLetsThisSidesPromiseMoveOnAtOnce) {
  static const ScreenView view;
  platform::SetGameView(view);
  auto [own, peer] = platform::net::MemoryPair();
  platform::common::ScriptKeys none({});
  NoStallView stallView;
  Lockstep lockstep(*own, none, true, kDelayFrames, stallView);
  const auto promise = [link = peer.get()](Time horizon) {
    platform::net::Input input;
    input.horizon = horizon;
    link->Send(platform::net::Encode(input), false);
  };
  promise(0);
  // Within the 2 s sleep this side may promise up to the other's 1.1 s and a
  // delay; only once it has slept does it promise past 2 s.
  bool movedOnInTheSleep = false;
  std::thread other([&, link = peer.get()] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    promise(kUnitsPerSecond * 11 / 10);
    platform::net::Bytes message;
    for (;;) {
      platform::net::Input input;
      if (link->Receive(10, message) == platform::net::Transport::Event::Message &&
          platform::net::Decode(message, input) && input.horizon >= kUnitsPerSecond) {
        movedOnInTheSleep = input.horizon < 2 * kUnitsPerSecond;
        promise(2 * kUnitsPerSecond);
        return;
      }
    }
  });
  platform::headless::RealtimePacer pacer;
  lockstep.PaceWith(&pacer);
  MiniGame game(lockstep, nullptr);
  game.PaceWith(lockstep);
  game.Sleep(2 * kUnitsPerSecond);
  other.join();
  EXPECT_TRUE(movedOnInTheSleep);
  platform::SetGameView(GameStateView());
}

}  // namespace
