/*
 * Checks how virtual time is tied to the wall clock, with a fake clock that moves only when a test
 * assigns fakeNow: once before the anchor is built, and again to let time pass.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/common/wall_anchor.h"

namespace {

using platform::common::WallAnchor;
using platform::machine::kUnitsPerSecond;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

WallAnchor::Clock::time_point fakeNow;
WallAnchor::Clock::time_point FakeClock() { return fakeNow; }

constexpr platform::machine::Time kSecond = kUnitsPerSecond;

TEST(WallAnchor, VirtualTimeFollowsTheWallFromWhereItWasAnchored) {
  // One hour past the clock's epoch, so an anchor that started from zero instead of asking the
  // clock would fail the first check.
  fakeNow = WallAnchor::Clock::time_point(std::chrono::hours(1));
  const auto start = fakeNow;
  WallAnchor anchor(FakeClock);
  EXPECT_EQ(anchor.WallAt(0), start);
  EXPECT_EQ(anchor.WallAt(2 * kSecond), start + std::chrono::seconds(2));
  fakeNow += milliseconds(1500);
  EXPECT_EQ(anchor.VirtualNow(), 3 * kSecond / 2);
}

// Up to 10 ms behind the wall a run catches up; past it, virtual time slips:
// t is anchored to now, so the frames after it keep their pace instead of bursting.
TEST(WallAnchor, ARunMoreThanTenMillisecondsLateSlipsAndOneLessCatchesUp) {
  const struct {
    nanoseconds late;
    bool slips;
  } cases[] = {{-milliseconds(5), false}, {nanoseconds(0), false}, {milliseconds(10), false},
               {milliseconds(10) + nanoseconds(1), true}, {milliseconds(400), true}};
  for (const auto& c : cases) {
    fakeNow = WallAnchor::Clock::time_point(std::chrono::hours(1));
    const auto start = fakeNow;
    WallAnchor anchor(FakeClock);
    const platform::machine::Time t = kSecond;
    // Lateness counts from the moment t was due. At 400 ms the wall stands at start + 1.4 s, and
    // after the slip WallAt(t) gives that time instead of start + 1 s.
    fakeNow = anchor.WallAt(t) + c.late;
    EXPECT_EQ(anchor.SlipIfLate(t), c.slips) << c.late.count() << " ns late";
    EXPECT_EQ(anchor.WallAt(t), c.slips ? fakeNow : start + std::chrono::seconds(1)) << c.late.count() << " ns late";
    if (c.slips) {
      EXPECT_EQ(anchor.VirtualNow(), t) << "the wall now shows t";
    }
  }
}

}  // namespace
