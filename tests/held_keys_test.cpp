#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/held_keys.h"

namespace {

using platform::common::HeldKeys;
using platform::common::kRepeatDelay;
using platform::machine::kUnitsPerSecond;
using platform::machine::TimedKey;

constexpr platform::machine::Time kFrame = kUnitsPerSecond / 35;

// One wait ending per frame, as a match polls: the keys that entered, by frame.
struct Entered {
  std::vector<int> frames;
  std::string keys;
};

Entered Collect(HeldKeys& held, int from, int to) {
  Entered entered;
  for (int frame = from; frame < to; ++frame) {
    std::vector<TimedKey> keys;
    held.Collect(frame * kFrame, keys);
    for (const TimedKey& key : keys) {
      EXPECT_EQ(key.time, frame * kFrame);
      entered.frames.push_back(frame);
      entered.keys += key.key;
    }
  }
  return entered;
}

TEST(HeldKeys, AHeldKeyRepeatsHalfASecondAfterItsPressThenEverySecondFrame) {
  HeldKeys held;
  EXPECT_EQ(held.NextRepeat(), platform::machine::kNever);
  held.Press(1, "a");
  EXPECT_TRUE(held.Pending());
  const Entered entered = Collect(held, 0, 1);
  EXPECT_FALSE(held.Pending());
  EXPECT_EQ(held.NextRepeat(), kRepeatDelay);
  // Half a second is 17.5 frames: the first repeat comes at frame 18.
  const Entered repeats = Collect(held, 1, 30);
  EXPECT_EQ(entered.frames, (std::vector<int>{0}));
  EXPECT_EQ(repeats.frames, (std::vector<int>{18, 20, 22, 24, 26, 28}));
  EXPECT_EQ(repeats.keys, "aaaaaa");
}

TEST(HeldKeys, TwoHeldKeysTakeTurnsAndEachKeepsNearlyItsOwnRate) {
  HeldKeys alone;
  alone.Press(1, "a");
  Collect(alone, 0, 1);
  const long aloneRepeats = static_cast<long>(Collect(alone, 1, 70).keys.size());

  HeldKeys held;
  held.Press(1, "a");
  held.Press(2, "4");
  const Entered presses = Collect(held, 0, 1);
  EXPECT_EQ(presses.keys, "a4") << "both presses enter at once";
  const Entered repeats = Collect(held, 1, 70);
  ASSERT_FALSE(repeats.frames.empty());
  EXPECT_EQ(repeats.frames.front(), 18);
  for (std::size_t i = 1; i < repeats.frames.size(); ++i) {
    EXPECT_EQ(repeats.frames[i], repeats.frames[i - 1] + 1) << "one key a frame, every frame";
    EXPECT_NE(repeats.keys[i], repeats.keys[i - 1]) << "the keys alternate";
  }
  const auto count = [&](char key) { return std::count(repeats.keys.begin(), repeats.keys.end(), key); };
  EXPECT_GE(count('a'), aloneRepeats - 1);
  EXPECT_GE(count('4'), aloneRepeats - 1);
}

TEST(HeldKeys, ReleaseStopsOnlyThatKey) {
  HeldKeys held;
  held.Press(1, "a");
  held.Press(2, "4");
  Collect(held, 0, 30);
  held.Release(1);
  const Entered after = Collect(held, 30, 40);
  EXPECT_EQ(after.keys, "44444");
  EXPECT_EQ(after.frames, (std::vector<int>{31, 33, 35, 37, 39}));
  held.Release(2);
  EXPECT_EQ(held.NextRepeat(), platform::machine::kNever);
  EXPECT_TRUE(Collect(held, 40, 60).keys.empty());
}

TEST(HeldKeys, AFreshPressTakesTheFrameOfADueRepeat) {
  HeldKeys held;
  held.Press(1, "a");
  Collect(held, 0, 24);  // "a" last repeated at frame 22, due again at 24
  held.Press(2, "d");
  const Entered entered = Collect(held, 24, 27);
  EXPECT_EQ(entered.keys, "da");
  EXPECT_EQ(entered.frames, (std::vector<int>{24, 25}));
  // "d" repeats half a second after its press; "a" keeps its own beat meanwhile.
  EXPECT_EQ(held.NextRepeat(), 27 * kFrame);
}

// The wall clock of a live source, faked: a wait runs to its end at once,
// unless a press was planned before it, which the wait then ends with.
class FakeLiveClock : public platform::common::LiveClock {
 public:
  explicit FakeLiveClock(HeldKeys& held) : held_(held) {}
  platform::machine::Time VirtualNow() const override { return now; }
  void WaitForEvent(platform::machine::Time t) override {
    ++waits;
    if (pressAt && *pressAt <= t) {
      now = std::max(now, *pressAt);
      held_.Press(9, "z");
      pressAt.reset();
      return;
    }
    now = std::max(now, t);
  }
  platform::machine::Time now = 0;
  std::optional<platform::machine::Time> pressAt;
  int waits = 0;

 private:
  HeldKeys& held_;
};

// The live sources' NextKeyTime: when the next press or repeat enters, waiting
// on the wall for it, and never past the deadline.
TEST(HeldKeys, TheNextKeyTimeIsThePressOrRepeatDueAndTheWaitEndsAtTheDeadline) {
  using platform::common::NextHeldKeyTime;
  using platform::machine::kNever;
  constexpr platform::machine::Time kSecond = kUnitsPerSecond;
  {  // no time to wait in
    HeldKeys held;
    FakeLiveClock clock(held);
    EXPECT_EQ(NextHeldKeyTime(held, clock, kSecond, kSecond), kNever);
    EXPECT_EQ(clock.waits, 0);
  }
  {  // nothing held: the wait runs to the deadline and no further
    HeldKeys held;
    FakeLiveClock clock(held);
    EXPECT_EQ(NextHeldKeyTime(held, clock, 0, 2 * kSecond), kNever);
    EXPECT_EQ(clock.now, 2 * kSecond);
  }
  {  // a press not yet entered enters now, without a wait
    HeldKeys held;
    FakeLiveClock clock(held);
    clock.now = kSecond;
    held.Press(1, "a");
    EXPECT_EQ(NextHeldKeyTime(held, clock, 0, 2 * kSecond), kSecond);
    EXPECT_EQ(clock.waits, 0);
    // ... and after a wait that ended at the same moment, at the next instant after it.
    EXPECT_EQ(NextHeldKeyTime(held, clock, kSecond, 2 * kSecond), kSecond + 1);
  }
  {  // a held key's repeat is waited for, and comes at its own time however late the wall is
    HeldKeys held;
    FakeLiveClock clock(held);
    held.Press(1, "a");
    std::vector<platform::machine::TimedKey> keys;
    held.Collect(0, keys);
    EXPECT_EQ(NextHeldKeyTime(held, clock, 0, 2 * kSecond), kRepeatDelay);
    EXPECT_EQ(clock.now, kRepeatDelay);
    clock.now = kSecond;
    EXPECT_EQ(NextHeldKeyTime(held, clock, 0, 2 * kSecond), kRepeatDelay);
    // A repeat past the deadline does not enter by it.
    clock.now = 0;
    EXPECT_EQ(NextHeldKeyTime(held, clock, 0, kRepeatDelay - 1), kNever);
    EXPECT_EQ(clock.now, kRepeatDelay - 1);
    clock.now = kSecond;  // not even when the wall is past both
    EXPECT_EQ(NextHeldKeyTime(held, clock, 0, kRepeatDelay - 1), kNever);
  }
  {  // a press during the wait enters when it came
    HeldKeys held;
    FakeLiveClock clock(held);
    clock.pressAt = kSecond / 4;
    EXPECT_EQ(NextHeldKeyTime(held, clock, 0, 2 * kSecond), kSecond / 4);
  }
}

}  // namespace
