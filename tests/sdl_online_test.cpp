#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/battle_setup.h"
#include "support/game_fixture.h"
#include "support/processes.h"
#include "support/sdl_window.h"
#include "support/skips.h"
#include "support/window_match.h"
#include "support/x_server.h"

namespace fs = std::filesystem;

namespace {

// Two real windows play a match online over loopback to player 1's win, and
// both screens showed the same session: equal traces, equal recordings.
TEST(SdlOnline, TwoWindowsPlayAMatchOverLoopbackToTheSameResult) {
  // Generous: two sanitized windows on a busy machine may run well behind the wall.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  const XServer hostScreen, guestScreen;
  if (!hostScreen.Missing().empty() || !guestScreen.Missing().empty()) {
    SKIP_OR_FAIL(hostScreen.Missing().empty() ? guestScreen.Missing() : hostScreen.Missing());
  }
  const fs::path hostDir = MakeGameDir(), guestDir = MakeGameDir();
  // The host's setup.dat is the session's: player 2 at 15 health, so a few hits end the match.
  WriteSetup(hostDir.string(), 2, 0, 95, 15);
  const Child host = WindowGame(hostScreen, hostDir, "host", SessionArguments({"--host", "0"}, hostDir));
  const pid_t hostPid = Start(host);
  ASSERT_NE(hostPid, 0);
  const int port = HostPort(host.err);
  ASSERT_NE(port, 0) << FileText(host.err);
  const Child guest =
      WindowGame(guestScreen, guestDir, "guest", SessionArguments({"--join", "127.0.0.1:" + std::to_string(port)}, guestDir));
  const pid_t guestPid = Start(guest);
  ASSERT_NE(guestPid, 0);
  ASSERT_TRUE(WindowAppears(hostScreen, deadline) && WindowAppears(guestScreen, deadline));

  // Both sides play one session, so each side's keys are watched in its own trace.
  TraceWatch hostTrace(SessionTrace(hostDir), deadline), guestTrace(SessionTrace(guestDir), deadline);
  const WindowPlayer hostPlayer{hostScreen, hostTrace}, guestPlayer{guestScreen, guestTrace};
  std::string result;
  ASSERT_NO_FATAL_FAILURE(PlayMatchToResult(hostPlayer, guestPlayer, result));
  EXPECT_NE(result.find("Player 1 wins!"), std::string::npos) << result;
  ASSERT_NO_FATAL_FAILURE(QuitThroughCredits(hostPlayer));
  ASSERT_NO_FATAL_FAILURE(ExpectTheSameSessionEnded(host, hostPid, guest, guestPid, hostDir, guestDir, deadline));
  fs::remove_all(hostDir);
  fs::remove_all(guestDir);
}

}  // namespace
