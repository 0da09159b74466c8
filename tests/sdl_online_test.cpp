#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include <sys/wait.h>

#include "support/battle_setup.h"
#include "support/game_fixture.h"
#include "support/processes.h"
#include "support/sdl_window.h"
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

// The text drawn in glyphs, from the trace's reads of the glyph files.
std::string GlyphText(const std::string& trace) {
  std::string text;
  const std::regex glyph(" read textpics/([0-9]{3})\\.arr");
  for (std::sregex_iterator it(trace.begin(), trace.end(), glyph), end; it != end; ++it) {
    const int code = std::stoi((*it)[1]);
    text += code >= 32 && code < 127 ? static_cast<char>(code) : '?';
  }
  return text;
}

// Two real windows, each on an X server and keyboard of its own, play a match
// online over loopback: the host (player 2) runs the menus, both choose, the
// guest (player 1) fires until the match is won, and the host quits through
// the credits. The guest's shots go on past the match, where menu keys count
// only from the host, so they cannot start another. Both screens showed the
// same session: equal traces, equal recordings, the same winner.
TEST(SdlOnline, TwoWindowsPlayAMatchOverLoopbackToTheSameResult) {
  const XServer hostScreen, guestScreen;
  if (!hostScreen.Running() || !guestScreen.Running()) GTEST_SKIP() << "Xvfb could not be started";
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
  ASSERT_TRUE(WindowAppears(hostScreen) && WindowAppears(guestScreen));

  // Wide margins: two sanitized windows on a busy machine may run well behind the wall.
  std::vector<KeyStep> steps = {
      {&hostScreen, 12000, "key Return"},  // the menu's first item: a match
      {&guestScreen, 14000, "key q"},      // player 1 takes the tank under its marker
      {&hostScreen, 14500, "key KP_6"},    {&hostScreen, 15000, "key Return"},
      {&guestScreen, 16500, "key q"},      // the specials
      {&hostScreen, 17000, "key KP_5"},
      {&hostScreen, 21000, "key KP_5"},    // player 2 fires back once
      {&hostScreen, 58000, "key Up"},      // back in the menu: Quit
      {&hostScreen, 58500, "key Return"},  {&hostScreen, 60000, "key x"},  // a key speeds the credits up
  };
  for (int shot = 0; shot < 50; ++shot) steps.push_back({&guestScreen, 20100 + 500 * shot, "key q"});
  PlaySteps(steps, std::chrono::steady_clock::now());

  int hostStatus = 0, guestStatus = 0;
  const bool hostEnded = EndedWithin(hostPid, milliseconds(90000), hostStatus);
  const bool guestEnded = EndedWithin(guestPid, milliseconds(15000), guestStatus);
  if (!hostEnded) Stop(hostPid);
  if (!guestEnded) Stop(guestPid);
  ASSERT_TRUE(hostEnded && WIFEXITED(hostStatus) && WEXITSTATUS(hostStatus) == 0) << FileText(host.err);
  ASSERT_TRUE(guestEnded && WIFEXITED(guestStatus) && WEXITSTATUS(guestStatus) == 0) << FileText(guest.err);

  const std::string hostTrace = FileText((hostDir / "session.trace").string());
  EXPECT_EQ(hostTrace, FileText((guestDir / "session.trace").string()));
  EXPECT_EQ(FileText((hostDir / "session.replay").string()), FileText((guestDir / "session.replay").string()));
  const std::string text = GlyphText(hostTrace);
  EXPECT_TRUE(text.find("Player 1 wins!") != std::string::npos || text.find("Player 2 wins!") != std::string::npos)
      << text;
  fs::remove_all(hostDir);
  fs::remove_all(guestDir);
}

}  // namespace
