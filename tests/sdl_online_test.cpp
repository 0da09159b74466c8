#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include <sys/wait.h>

#include "support/battle_setup.h"
#include "support/game_fixture.h"
#include "support/processes.h"
#include "support/sdl_window.h"
#include "support/skips.h"
#include "support/x_server.h"

namespace fs = std::filesystem;

namespace {

using std::chrono::milliseconds;

// The port a host names on standard error once it waits for its guest; 0 when it named none in time.
int HostPort(const std::string& errors) {
  for (int wait = 0; wait < 100; ++wait) {
    std::smatch found;
    const std::string text = FileText(errors);
    if (std::regex_search(text, found, std::regex("on port ([0-9]+)"))) return std::stoi(found[1]);
    std::this_thread::sleep_for(milliseconds(100));
  }
  return 0;
}

// Adds the text drawn in glyphs, from the trace's reads of the glyph files, from line `from` on.
void AddGlyphText(const std::vector<std::string>& trace, std::size_t& from, std::string& text) {
  const std::string glyph = " read textpics/";
  for (; from < trace.size(); ++from) {
    const std::size_t at = trace[from].find(glyph);
    if (at == std::string::npos) continue;
    const int code = std::atoi(trace[from].c_str() + at + glyph.size());
    text += code >= 32 && code < 127 ? static_cast<char>(code) : '?';
  }
}

// Two real windows, each on an X server and keyboard of its own, play a match
// online over loopback: the host (player 2) runs the menus, both choose, the
// guest (player 1) fires until it has won, and the host quits through the
// credits. Every key goes in once the trace shows its screen. Both screens
// showed the same session: equal traces, equal recordings, player 1's win.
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
  // Small windows: the sanitized games spend less on scaling the picture.
  const Child host = WindowGame(hostScreen, hostDir, "host",
                                {"--host", "0", "--window", "320x200", "--record",
                                 (hostDir / "session.replay").string(), "--trace",
                                 (hostDir / "session.trace").string()});
  const pid_t hostPid = Start(host);
  ASSERT_NE(hostPid, 0);
  const int port = HostPort(host.err);
  ASSERT_NE(port, 0) << FileText(host.err);
  const Child guest = WindowGame(guestScreen, guestDir, "guest",
                                 {"--join", "127.0.0.1:" + std::to_string(port), "--window", "320x200", "--record",
                                  (guestDir / "session.replay").string(), "--trace",
                                  (guestDir / "session.trace").string()});
  const pid_t guestPid = Start(guest);
  ASSERT_NE(guestPid, 0);
  ASSERT_TRUE(WindowAppears(hostScreen, deadline) && WindowAppears(guestScreen, deadline));

  // Both sides play one session, so each side's keys are watched in its own trace.
  TraceWatch hostTrace(hostDir / "session.trace", deadline), guestTrace(guestDir / "session.trace", deadline);
  const std::regex menu = TraceLine("read", "pcx/menuscn\\.pcx");
  // The menu's loop draws it again each pass; the first read is its fade.
  ASSERT_NE(hostTrace.WaitFor(menu, 0, 2), 0u) << "no menu";
  ASSERT_NE(PressUntilTaken(hostScreen, hostTrace, "Return", "0d", TraceLine("read", "tanks/tank13\\.tpc")), 0u)
      << "the menu's first item: a match";
  ASSERT_NE(PressUntilTaken(guestScreen, guestTrace, "q", "71"), 0u) << "player 1 takes the tank under its marker";
  ASSERT_NE(PressUntilTaken(hostScreen, hostTrace, "KP_6", "(36|004d)"), 0u);
  ASSERT_NE(PressUntilTaken(hostScreen, hostTrace, "Return", "0d"), 0u);
  ASSERT_NE(PressUntilTaken(guestScreen, guestTrace, "q", "71"), 0u) << "player 1's special";
  ASSERT_NE(PressUntilTaken(hostScreen, hostTrace, "KP_5", "(35|004c)"), 0u) << "player 2's special";

  const std::regex frame = TraceLine("frame");
  // A second into the match, past the flush of its start.
  std::size_t at = guestTrace.WaitFor(TraceLine("read", "pcx/map[0-9]+\\.pcx"), 0);
  ASSERT_NE(at, 0u) << "no match; " << guestTrace.TakenKeys();
  ASSERT_NE(guestTrace.WaitFor(frame, at, 35), 0u);
  ASSERT_NE(PressUntilTaken(hostScreen, hostTrace, "KP_5", "(35|004c)"), 0u) << "player 2 fires back once";
  // Shots need not each be answered (one in flight holds the next back): a third of a second apart.
  std::size_t shots = 0, read = at;
  std::string text;
  for (AddGlyphText(guestTrace.Lines(), read, text); text.find(" wins!") == std::string::npos;
       AddGlyphText(guestTrace.Lines(), read, text)) {
    ASSERT_LT(shots++, 300u) << "no winner; " << guestTrace.TakenKeys();
    guestScreen.Xdotool("search --name Gravlok key --window %1 q");
    ASSERT_NE(guestTrace.WaitFor(frame, guestTrace.Lines().size(), 12), 0u) << guestTrace.TakenKeys();
  }
  EXPECT_NE(text.find("Player 1 wins!"), std::string::npos) << text;

  // Back in the menu: Quit, and a key that speeds the credits up.
  ASSERT_NE(hostTrace.WaitFor(menu, hostTrace.Lines().size(), 2), 0u) << "no menu after the match";
  ASSERT_NE(PressUntilTaken(hostScreen, hostTrace, "Up", "0048"), 0u);
  ASSERT_NE(PressUntilTaken(hostScreen, hostTrace, "Return", "0d", TraceLine("write", "tmpfight\\.pcx")), 0u)
      << "no credits";
  ASSERT_NE(PressUntilTaken(hostScreen, hostTrace, "x", "78"), 0u);

  int hostStatus = 0, guestStatus = 0;
  const auto left = [&] {
    return std::max(std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now()),
                    milliseconds(0));
  };
  const bool hostEnded = EndedWithin(hostPid, left(), hostStatus);
  const bool guestEnded = EndedWithin(guestPid, left() + milliseconds(15000), guestStatus);
  if (!hostEnded) Stop(hostPid);
  if (!guestEnded) Stop(guestPid);
  ASSERT_TRUE(hostEnded && WIFEXITED(hostStatus) && WEXITSTATUS(hostStatus) == 0) << FileText(host.err);
  ASSERT_TRUE(guestEnded && WIFEXITED(guestStatus) && WEXITSTATUS(guestStatus) == 0) << FileText(guest.err);

  const std::string hostTraceText = FileText((hostDir / "session.trace").string());
  const std::string hostReplay = FileText((hostDir / "session.replay").string());
  ASSERT_NE(hostTraceText.find(" exit 0\n"), std::string::npos) << "the host's trace is not whole";
  ASSERT_NE(hostReplay.find("\n# end "), std::string::npos) << "the host's recording is not whole";
  EXPECT_EQ(hostTraceText, FileText((guestDir / "session.trace").string()));
  EXPECT_EQ(hostReplay, FileText((guestDir / "session.replay").string()));
  fs::remove_all(hostDir);
  fs::remove_all(guestDir);
}

}  // namespace
