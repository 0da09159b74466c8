/*
 * Supplies two-player sessions for online play and checks that both sides play the same game as
 * one local run. PrepareSides gives host and guest equal directories and their own scripts; after
 * both have run, ExpectTheMergedScriptPlayed merges the scripts, shifted by the reported delay,
 * plays the result alone and compares status, traces and key counts. The guest's dropped keys are
 * typed online but left out of the merged script, so equal traces show that they had no effect.
 */
#include "support/online_cases.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/common/key_script.h"
#include "support/battle_setup.h"
#include "support/game_fixture.h"

namespace {

using platform::machine::TimedKey;

// The one script both games played: each side's keys a delay later, the host's first at one instant.
std::string MergedScript(const std::string& host, const std::string& guest, int delayFrames) {
  std::vector<TimedKey> hostKeys, guestKeys;
  std::string error;
  EXPECT_TRUE(platform::common::ParseScriptKeys(host, hostKeys, error)) << error;
  EXPECT_TRUE(platform::common::ParseScriptKeys(guest, guestKeys, error)) << error;
  std::vector<TimedKey> keys = hostKeys;
  keys.insert(keys.end(), guestKeys.begin(), guestKeys.end());
  // The host's keys stand first in the list, and a stable sort keeps them first when times are
  // equal.
  std::stable_sort(keys.begin(), keys.end(), [](const TimedKey& a, const TimedKey& b) { return a.time < b.time; });
  std::string script;
  for (const TimedKey& key : keys) {
    // The delay counts frames of 1/35 second, so with a delay of 2 a key typed at 9.4 arrives at
    // about 9.457.
    script += platform::common::ScriptTime(key.time + delayFrames * platform::machine::kUnitsPerSecond / 35) + " " +
              platform::common::WordFromKey(key.key) + "\n";
  }
  return script;
}

int KeysTaken(const std::vector<std::string>& trace) { return static_cast<int>(TraceEvents(trace, "key").size()); }

}  // namespace

std::string TwoPlayerDir() {
  const std::string dir = MakeGameDir();
  // Both sides and the lone run need the same settings, because their traces are compared in full.
  WriteSetup(dir, 2, 0, 15, 95);
  return dir;
}

void MatchSides(OnlineSide& host, OnlineSide& guest, const std::string& option) {
  host.dir = TwoPlayerDir();
  host.script = kMatchHost;
  host.extra = {option};
  guest.dir = TwoPlayerDir();
  guest.script = kMatchGuest;
  guest.extra = {option};
}

std::vector<SessionCase> OnlineSessionCases() {
  // Four sessions are cut off at their time limit with status 3; the credits case reaches the
  // program's own end, with status 0.
  return {
      {"front end: options and about pages; the guest's menu keys do not count",
       "9 down\n9.4 enter\n10.5 esc\n11.5 down\n11.9 down\n12.3 enter\n13.5 esc\n", "", "9.2 w\n10 s\n12 enter\n", 16, 3},
      {"selections and a match with hits ending in the finishing move",
       std::string(kMatchHost) + "17 +\n17.3 +\n17.6 5\n18.5 5\n27 0\n", kMatchGuest, "", 34, 3},
      {"pause: only the host's key ends it; both tanks move before and after",
       std::string(kMatchHost) + "16.5 8\n17 p\n19 2\n19.5 4\n", std::string(kMatchGuest) + "16 w\n20 s\n20.5 r\n",
       "18 d\n", 22, 3},
      {"after a match the guest's shots go on but do not reach the menu",
       std::string(kMatchHost) + "17 5\n17.5 5\n18 5\n18.5 5\n19 5\n19.5 5\n20 5\n", kMatchGuest,
       "26 q\n27 space\n", 30, 3},
      {"the credits to the end of the program", "9 up\n9.4 enter\n", "", "9.2 enter\n", 200, 0},
  };
}

void PrepareSides(const SessionCase& session, OnlineSide& host, OnlineSide& guest) {
  host.dir = TwoPlayerDir();
  host.script = session.host;
  guest.dir = TwoPlayerDir();
  guest.script = session.guest + session.guestDropped;
}

void ExpectTheMergedScriptPlayed(const SessionCase& session, const OnlineSide& host, const OnlineSide& guest) {
  EXPECT_EQ(host.status, session.status) << session.name << "\n" << host.errors;
  EXPECT_EQ(guest.status, session.status) << session.name << "\n" << guest.errors;
  ASSERT_FALSE(host.trace.empty()) << session.name;
  // Comparing inside EXPECT_TRUE keeps the whole traces out of the failure message.
  EXPECT_TRUE(host.trace == guest.trace) << session.name;
  // Both sides must report one delay, as the merged script shifts the keys of both by it.
  const int delay = ReportedDelay(host);
  EXPECT_EQ(delay, ReportedDelay(guest)) << session.name;
  EXPECT_GE(delay, 2) << session.name;
  const GameRun alone = RunGameIn(TwoPlayerDir(), MergedScript(session.host, session.guest, delay), session.until);
  EXPECT_TRUE(alone.trace == host.trace) << session.name;
  EXPECT_EQ(alone.status, session.status) << session.name;
  EXPECT_EQ(KeysTaken(host.trace), KeysTaken(alone.trace)) << session.name;
  // Both sides record the same session, which plays alone as a replay.
  EXPECT_EQ(ReadGameFile(host.dir, "last-online.replay"), ReadGameFile(guest.dir, "last-online.replay"))
      << session.name;
}
