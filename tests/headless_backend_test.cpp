/*
 * The tests play small games, lambdas given to RunHeadless, against the headless platform. Waits
 * and shown frames move a simulated clock, read with Now(), so the expected times can be worked
 * out by hand and checked almost exactly. The key script supplies timed input, and until bounds
 * the run. RunHeadless hands back a GameRun: its status tells how the run ended and its trace
 * holds timestamped event lines. The lambdas capture locals by reference to carry readings out to
 * the checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/game_fixture.h"

namespace {

using platform::headless::Now;
using platform::headless::Options;

// A script line is a time in seconds followed by key names. The default until of 600 simulated
// seconds lies beyond the waits of the tests that are meant to finish by themselves.
Options Script(const std::string& script, double until = 600.0) {
  Options options;
  options.dir = std::filesystem::temp_directory_path().string();
  options.script = script;
  options.until = until;
  return options;
}

TEST(HeadlessTime, FramesComeAtMostThirtyFiveASecond) {
  std::vector<double> times;
  GameRun run = RunHeadless(Script(""), [&] {
    platform::ShowFrame();  // the first frame is shown at once
    times.push_back(Now());
    platform::ShowFrame();
    times.push_back(Now());
    platform::BusyWait(70'000);  // 0.1 s of work: the next frame is not held back
    platform::ShowFrame();
    times.push_back(Now());
    platform::ShowFrame();
    times.push_back(Now());
  });
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(times.size(), 4u);
  EXPECT_DOUBLE_EQ(times[0], 0.0);
  EXPECT_NEAR(times[1], 1.0 / 35, 1e-12);
  // The work ends at 0.1286 s, past the 0.0571 s at which a third frame was allowed, so it is
  // shown at once. The fourth is then held 1/35 s from that late frame, to 0.1571 s, and not to
  // the next multiple of 1/35 s, which would be 0.1429 s.
  EXPECT_NEAR(times[2], 1.0 / 35 + 0.1, 1e-12);
  EXPECT_NEAR(times[3], 2.0 / 35 + 0.1, 1e-12);
  EXPECT_EQ(TraceEvents(run.trace, "frame"), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(run.trace[1], "0.0286 frame 2");
}

TEST(HeadlessTime, RetraceWaitsForTheNextRefreshStrictlyAfterNow) {
  std::vector<double> times;
  RunHeadless(Script(""), [&] {
    platform::WaitRetrace();
    times.push_back(Now());
    platform::WaitRetrace();
    times.push_back(Now());
    platform::BusyWait(1000);  // 1/700 s into the refresh period
    platform::WaitRetrace();
    times.push_back(Now());
  });
  ASSERT_EQ(times.size(), 3u);
  // Time 0 is itself a refresh, yet the first wait goes on to 1/70 s. The third starts a tenth of
  // a period after 2/70 s and still ends on the grid, at 3/70 s.
  EXPECT_NEAR(times[0], 1.0 / 70, 1e-12);
  EXPECT_NEAR(times[1], 2.0 / 70, 1e-12);
  EXPECT_NEAR(times[2], 3.0 / 70, 1e-12);
}

TEST(HeadlessTime, NoDriftOverManyWaits) {
  double after = 0;
  RunHeadless(Script(""), [&] {
    for (int i = 0; i < 35 * 100; ++i) platform::ShowFrame();
    for (int i = 0; i < 700'000; ++i) platform::BusyWait(1);
    after = Now();
  });
  // The first frame costs no time, so 3500 frames take 3499 periods; 700,000 waits of one unit add
  // exactly one second. The comparison has no tolerance, so a clock that summed rounded fractions
  // of a second would fail here.
  EXPECT_EQ(after, (35 * 100 - 1) / 35.0 + 1.0);
}

TEST(HeadlessKeys, PollTakesOnlyKeysWhoseTimeHasCome) {
  std::vector<std::string> keys;
  GameRun run = RunHeadless(Script("0.5 a left\n1 enter\n"), [&] {
    keys.push_back(platform::PollKey());  // at 0: nothing yet
    platform::BusyWait(350'000);          // to 0.5
    keys.push_back(platform::PollKey());
    keys.push_back(platform::PollKey());
    keys.push_back(platform::PollKey());
  });
  // An empty string means no key is due. The left arrow is two bytes, a zero and K, so its length
  // must be given or the literal would end at the zero.
  EXPECT_EQ(keys, (std::vector<std::string>{"", "a", std::string("\0K", 2), ""}));
  // The trace gives the bytes of a key in hex, and only for keys the game took: enter, due at 1 s,
  // is absent.
  EXPECT_EQ(TraceEvents(run.trace, "key"), (std::vector<std::string>{"61", "004b"}));
}

TEST(HeadlessKeys, WaitKeyAdvancesToTheNextKeyOrStopsAtUntil) {
  std::string first;
  double when = 0;
  GameRun run = RunHeadless(Script("2.25 x\n", 10), [&] {
    first = platform::WaitKey();
    when = Now();
    platform::WaitKey();  // none left: the run ends at until
    ADD_FAILURE() << "the second wait should not return";
  });
  EXPECT_EQ(first, "x");
  EXPECT_DOUBLE_EQ(when, 2.25);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.trace.back(), "10.0000 exit 3");
}

// The waits would run past 5 s by different routes: 7,000,000 units are 10 s, and a tone of 4000
// is 10 s at 400 to the second. The run must stop at 5 s itself, without returning to the game.
TEST(HeadlessKeys, AnyWaitPastUntilStopsTheRun) {
  for (const auto& wait : std::vector<std::function<void()>>{
           [] { platform::BusyWait(7'000'000); },
           [] { platform::WaitSecondsOrKey(20); },
           [] { platform::QueueTone(440, 4000, 0), platform::WaitTonesPlayed(); },
           [] { platform::WaitForClock(36'100); },
           [] { for (;;) platform::ShowFrame(); },
       }) {
    GameRun run = RunHeadless(Script("", 5), [&] {
      wait();
      ADD_FAILURE() << "the wait should not return";
    });
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.trace.back(), "5.0000 exit 3");
  }
}

TEST(HeadlessKeys, WaitSecondsOrKeyEndsEarlyOnlyForALaterKeyAndLeavesItWaiting) {
  double first = 0, second = 0, third = 0;
  std::string left;
  RunHeadless(Script("0 a\n1.5 b\n"), [&] {
    platform::WaitSecondsOrKey(1);  // "a" was already waiting: the full second
    first = Now();
    platform::WaitSecondsOrKey(3);  // "b" arrives at 1.5
    second = Now();
    platform::WaitSecondsOrKey(2);  // no key to come
    third = Now();
    // Neither wait consumed its key, so both come out in script order, and the third poll adds
    // nothing.
    left = platform::PollKey();
    left += platform::PollKey();
    left += platform::PollKey();
  });
  EXPECT_DOUBLE_EQ(first, 1.0);
  EXPECT_DOUBLE_EQ(second, 1.5);
  EXPECT_DOUBLE_EQ(third, 3.5);
  EXPECT_EQ(left, "ab");
}

TEST(HeadlessTones, QueuePlaysWhileTheGameGoesOn) {
  double played = 0, again = 0;
  GameRun run = RunHeadless(Script(""), [&] {
    platform::QueueTone(440, 40, 0);  // 0.1 s
    platform::QueueTone(0, 20, 20);   // 0.1 s more
    platform::BusyWait(70'000);       // 0.1 s of work meanwhile
    platform::WaitTonesPlayed();
    played = Now();
    platform::BusyWait(700'000);
    platform::QueueTone(880, 4, 4);  // an empty queue starts from now
    platform::WaitTonesPlayed();
    again = Now();
  });
  // The two lengths of a tone, in 1/400 s, add up: 40 + 0 and 20 + 20 give 0.1 s each. The work
  // overlaps the first tone, so the queue ends at 0.2 s and not at 0.3 s.
  EXPECT_DOUBLE_EQ(played, 0.2);
  // One second of work leads to 1.2 s, and 4 + 4 adds 0.02 s. Counting from the old end of the
  // queue would give 0.22 s, already past.
  EXPECT_DOUBLE_EQ(again, 1.22);
  EXPECT_EQ(TraceEvents(run.trace, "tone"), (std::vector<std::string>{"440 40 0", "0 20 20", "880 4 4"}));
}

// A tick lasts about 0.054925 s. 38,000 units are 0.054286 s, just short of it, and 39,000 are
// 0.055714 s, just over.
TEST(HeadlessClock, ReadsWholeTimerTicks) {
  const double tick = 65536.0 / 1193180.0;
  std::vector<float> readings;
  Options options = Script("");
  options.clock = 0;
  RunHeadless(options, [&] {
    readings.push_back(platform::ClockSeconds());
    platform::BusyWait(38'000);  // 0.0543 s: still the first tick
    readings.push_back(platform::ClockSeconds());
    platform::BusyWait(1'000);  // 0.0557 s: the second
    readings.push_back(platform::ClockSeconds());
  });
  EXPECT_EQ(readings, (std::vector<float>{0.0f, 0.0f, static_cast<float>(tick)}));
}

TEST(HeadlessClock, WaitForClockWakesAtTheFirstTickAtTheTarget) {
  float reading = 0;
  double when = 0;
  Options options = Script("");
  options.clock = 100;
  RunHeadless(options, [&] {
    platform::WaitForClock(platform::ClockSeconds() + 1);
    reading = platform::ClockSeconds();
    when = Now();
  });
  // The reading is rounded down to a tick: 100 s is 1820.65 ticks, so it starts at 1820 ticks, or
  // 99.964 s. The first tick at or after 100.964 s is number 1839, at 101.008 s, which makes the
  // wait about 1.008 s. Hence the margin of one tick on either side of a second.
  const float start = static_cast<float>(std::floor(100 * 1193180.0 / 65536) * 65536 / 1193180);
  EXPECT_GE(reading, start + 1);
  EXPECT_LT(reading, start + 1 + 0.055f);
  EXPECT_GT(when, 1 - 0.055);
  EXPECT_LT(when, 1 + 0.055);
}

// The clock returns to 0 at midnight, so a target of 86,401 s is never reached. The wait has to
// end at the wrap, half a second after the start, or it would run on until the run is stopped.
TEST(HeadlessClock, WaitForClockEndsWhenMidnightFalls) {
  float before = 0, after = 0;
  double when = 0;
  Options options = Script("");
  options.clock = 86'399.5;
  RunHeadless(options, [&] {
    before = platform::ClockSeconds();
    platform::WaitForClock(86'401);  // never read before midnight
    after = platform::ClockSeconds();
    when = Now();
  });
  EXPECT_GT(before, 86'399.4f);
  EXPECT_EQ(after, 0.0f);
  EXPECT_DOUBLE_EQ(when, 0.5);
}

TEST(HeadlessEnd, FatalExitWaitsForTheNextKeyThenEndsWithOne) {
  std::string left;
  GameRun run = RunHeadless(Script("3 a\n4 b\n"), [] { platform::FatalExit("File not found"); });
  EXPECT_EQ(run.status, 1);
  // The fatal line is written before the wait, and the key that ends the wait is traced like any
  // other. The "b" at 4 s is never taken.
  EXPECT_EQ(run.trace, (std::vector<std::string>{"0.0000 fatal File not found", "3.0000 key 61", "3.0000 exit 1"}));

  run = RunHeadless(Script(""), [] { platform::FatalExit("Input past end of file"); });
  EXPECT_EQ(run.status, 1);
  // With no key left in the script there is nothing to wait for, so the run ends at once instead
  // of lasting until 600 s.
  EXPECT_EQ(run.trace.back(), "0.0000 exit 1");
}

TEST(HeadlessEnd, ExitEndsTheRunWithItsStatusAndARunStartsFresh) {
  GameRun run = RunHeadless(Script(""), [] {
    platform::VideoMemory()[5] = 7;
    platform::WriteDac(7, 1, 2, 3);
    platform::ShowFrame();
    platform::Exit(0);
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.trace.back(), "0.0000 exit 0");

  // Starting from 9 shows that ReadDac really wrote the zeros. The second run must see none of the
  // first one's palette, video memory, time or frame count.
  std::uint8_t r = 9, g = 9, b = 9;
  run = RunHeadless(Script(""), [&] {
    platform::ReadDac(7, r, g, b);
    EXPECT_EQ(platform::VideoMemory()[5], 0);
    EXPECT_EQ(platform::headless::Now(), 0);
    platform::ShowFrame();
  });
  EXPECT_EQ(r + g + b, 0);
  EXPECT_EQ(run.trace, (std::vector<std::string>{"0.0000 frame 1"}));
}

TEST(HeadlessEnd, DacKeepsSixBits) {
  RunHeadless(Script(""), [] {
    // The excess bits are dropped, not clamped: 69 becomes 5, where a clamp would give 63.
    platform::WriteDac(300, 64 + 5, 255, 63);  // index 300 is 44 on the 8-bit port
    std::uint8_t r, g, b;
    platform::ReadDac(44, r, g, b);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(g, 63);
    EXPECT_EQ(b, 63);
  });
}

}  // namespace
