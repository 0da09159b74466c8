#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>

#include <sys/wait.h>

#include "support/battle_setup.h"
#include "support/game_fixture.h"
#include "support/processes.h"
#include "support/relay_process.h"
#include "support/sdl_window.h"
#include "support/skips.h"
#include "support/window_picture.h"
#include "support/x_server.h"

namespace fs = std::filesystem;

namespace {

using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// One player's window in an online session: an X server and keyboard of its
// own, a game directory, the session's trace and recording. Its game never
// outlives the test.
struct PlayerWindow {
  XServer screen;
  fs::path dir = MakeGameDir();
  Child game;
  pid_t pid = 0;
  int status = 0;

  PlayerWindow() = default;
  PlayerWindow(const PlayerWindow&) = delete;
  PlayerWindow& operator=(const PlayerWindow&) = delete;
  ~PlayerWindow() {
    if (pid != 0) Stop(pid);
  }
  fs::path Trace() const { return dir / "session.trace"; }
  fs::path Recording() const { return dir / "session.replay"; }
  std::string Said() const { return FileText(game.err); }
  // True once its game has ended; its wait status is then in `status`.
  bool Ended() {
    if (pid != 0 && EndedWithin(pid, milliseconds(0), status)) pid = 0;
    return pid == 0;
  }
};

// Starts the window's game with the online options given, tracing and recording the session.
bool StartWindow(PlayerWindow& window, const std::string& name, std::vector<std::string> online) {
  // Small windows: the sanitized games spend less on scaling the picture.
  online.insert(online.end(), {"--window", "320x200", "--record", window.Recording().string(), "--trace",
                               window.Trace().string()});
  window.game = WindowGame(window.screen, window.dir, name, online);
  window.pid = Start(window.game);
  return window.pid != 0;
}

// The first group of what the game's standard error matches, as soon as it says it; empty when it does not soon.
std::string SaidSoon(const PlayerWindow& window, const std::regex& pattern) {
  for (int wait = 0; wait < 300; ++wait) {
    std::smatch found;
    const std::string text = window.Said();
    if (std::regex_search(text, found, pattern)) return found[1];
    std::this_thread::sleep_for(milliseconds(100));
  }
  return "";
}

// The lines of a game's standard error that give its online figures: delay, round trip, stalls, traffic.
std::string OnlineFigures(const std::string& said) {
  std::istringstream lines(said);
  std::string figures;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("input delay") != std::string::npos || line.rfind("Online:", 0) == 0) figures += "  " + line + "\n";
  }
  return figures;
}

long Brightness(const WindowPicture& picture) {
  long sum = 0;
  for (const std::uint32_t p : picture.pixels) sum += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
  return sum;
}

// Saves what the window shows as screenshots/NAME.png, once it shows anything
// (a picture on its way to the X server may still be black). False past the deadline.
bool SaveShown(const PlayerWindow& window, const std::string& name, SteadyClock::time_point deadline) {
  const std::string id = GameWindow(window.screen, deadline);
  for (; !id.empty() && SteadyClock::now() < deadline; std::this_thread::sleep_for(milliseconds(50))) {
    const WindowPicture shown = Screenshot(window.screen, id);
    if (Brightness(shown) > 0) {
      const fs::path file = ScreenshotDir() / (name + ".png");
      if (!SavePicture(shown, file)) return false;
      std::cout << "Saved " << file.string() << std::endl;
      return true;
    }
  }
  return false;
}

// Adds the text drawn in glyphs from line `from` on (from the trace's reads
// of the glyph files) to `text`, up to the line that completes `wanted`; true once it holds it.
bool GlyphTextShows(TraceWatch& trace, std::size_t& from, std::string& text, const std::string& wanted) {
  const std::vector<std::string>& lines = trace.Lines();
  const std::string glyph = " read textpics/";
  while (text.find(wanted) == std::string::npos && from < lines.size()) {
    const std::size_t at = lines[from].find(glyph);
    if (at != std::string::npos) {
      const int code = std::atoi(lines[from].c_str() + at + glyph.size());
      text += code >= 32 && code < 127 ? static_cast<char>(code) : '?';
    }
    ++from;
  }
  return text.find(wanted) != std::string::npos;
}

std::string TimeOf(const std::string& line) { return line.substr(0, line.find(' ')); }

// One side's result screen, as the test looks for it.
struct ResultScreen {
  PlayerWindow& window;
  TraceWatch& trace;
  std::size_t from;  // the match's start in the trace, then the line after the result's text
  std::string name;
  std::string text{};
  WindowPicture brightest{};
  long brightness = -1;
  bool over = false;
};

// Saves each side's result screen as NAME.png. The screen fades in, holds and
// fades out with no line in the trace, so pictures are taken while the trace
// stands at its text, and the brightest is kept. Both sides are watched at once:
// in lockstep their screens show together.
void SaveResultScreens(std::vector<ResultScreen> sides) {
  for (std::size_t over = 0; over < sides.size(); std::this_thread::sleep_for(milliseconds(50))) {
    for (ResultScreen& side : sides) {
      if (side.over || !GlyphTextShows(side.trace, side.from, side.text, " wins!")) {
        ASSERT_FALSE(side.trace.PastDeadline()) << side.name << ": no result; " << side.trace.TakenKeys();
        continue;
      }
      const std::vector<std::string>& lines = side.trace.Lines();
      const std::string shown = TimeOf(lines[side.from - 1]);
      side.over = std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(side.from), lines.end(),
                              [&](const std::string& line) { return TimeOf(line) != shown; });
      if (side.over) {
        ++over;
        continue;
      }
      const std::string id = GameWindow(side.window.screen, SteadyClock::now() + std::chrono::seconds(5));
      WindowPicture picture = Screenshot(side.window.screen, id);
      if (Brightness(picture) > side.brightness) {
        side.brightness = Brightness(picture);
        side.brightest = std::move(picture);
      }
    }
  }
  for (const ResultScreen& side : sides) {
    const fs::path file = ScreenshotDir() / (side.name + ".png");
    const bool saved = side.brightness > 0 && SavePicture(side.brightest, file);
    EXPECT_TRUE(saved) << side.name << ": no picture";
    if (saved) std::cout << "Saved " << file.string() << std::endl;
  }
}

// The match two players at two windows play from the host's menu to the
// credits: the host (player 2) runs the menus, both choose, the guest (player
// 1) fires until it has won, and the host quits through the credits. Every key
// goes in once the trace shows its screen. Each side's result screen is saved
// as PREFIX-host-result / PREFIX-guest-result. Both sides must then end by
// themselves, having shown the same session: equal traces, equal recordings,
// player 1's win.
void PlayMatchToTheSameEnd(PlayerWindow& host, PlayerWindow& guest, SteadyClock::time_point deadline,
                           const std::string& prefix) {
  ASSERT_FALSE(GameWindow(host.screen, deadline).empty()) << host.Said();
  ASSERT_FALSE(GameWindow(guest.screen, deadline).empty()) << guest.Said();

  // Both sides play one session, so each side's keys are watched in its own trace.
  TraceWatch hostTrace(host.Trace(), deadline), guestTrace(guest.Trace(), deadline);
  const std::regex menu = TraceLine("read", "pcx/menuscn\\.pcx");
  // The menu's loop draws it again each pass; the first read is its fade. A side
  // that could not start the session ends before it: no use waiting longer.
  const auto menuShown = [&] {
    const std::vector<std::string>& lines = hostTrace.Lines();
    const auto isMenu = [&](const std::string& line) { return std::regex_match(line, menu); };
    return std::count_if(lines.begin(), lines.end(), isMenu) >= 2;
  };
  while (!menuShown()) {
    ASSERT_FALSE(host.Ended() || guest.Ended() || hostTrace.PastDeadline())
        << "no menu; host: " << host.Said() << "guest: " << guest.Said();
    std::this_thread::sleep_for(milliseconds(100));
  }
  ASSERT_NE(PressUntilTaken(host.screen, hostTrace, "Return", "0d", TraceLine("read", "tanks/tank13\\.tpc")), 0u)
      << "the menu's first item: a match";
  ASSERT_NE(PressUntilTaken(guest.screen, guestTrace, "q", "71"), 0u) << "player 1 takes the tank under its marker";
  ASSERT_NE(PressUntilTaken(host.screen, hostTrace, "KP_6", "(36|004d)"), 0u);
  ASSERT_NE(PressUntilTaken(host.screen, hostTrace, "Return", "0d"), 0u);
  ASSERT_NE(PressUntilTaken(guest.screen, guestTrace, "q", "71"), 0u) << "player 1's special";
  const std::size_t hostMatch = PressUntilTaken(host.screen, hostTrace, "KP_5", "(35|004c)");
  ASSERT_NE(hostMatch, 0u) << "player 2's special";

  const std::regex frame = TraceLine("frame");
  // A second into the match, past the flush of its start.
  const std::size_t guestMatch = guestTrace.WaitFor(TraceLine("read", "pcx/map[0-9]+\\.pcx"), 0);
  ASSERT_NE(guestMatch, 0u) << "no match; " << guestTrace.TakenKeys();
  ASSERT_NE(guestTrace.WaitFor(frame, guestMatch, 35), 0u);
  ASSERT_NE(PressUntilTaken(host.screen, hostTrace, "KP_5", "(35|004c)"), 0u) << "player 2 fires back once";
  // Shots need not each be answered (one in flight holds the next back): a third of a second apart,
  // until the result shows (its screen counts no frames).
  std::size_t shots = 0, read = guestMatch, counted = guestMatch, frames = 12;
  std::string text;
  for (; !GlyphTextShows(guestTrace, read, text, " wins!"); std::this_thread::sleep_for(milliseconds(50))) {
    ASSERT_FALSE(guestTrace.PastDeadline()) << "no winner; " << guestTrace.TakenKeys();
    for (const std::vector<std::string>& lines = guestTrace.Lines(); counted < lines.size(); ++counted) {
      frames += std::regex_match(lines[counted], frame);
    }
    if (frames < 12) continue;
    ASSERT_LT(shots++, 300u) << "no winner; " << guestTrace.TakenKeys();
    guest.screen.Xdotool("search --name Gravlok key --window %1 q");
    frames = 0;
  }
  EXPECT_NE(text.find("Player 1 wins!"), std::string::npos) << text;
  SaveResultScreens({{guest, guestTrace, guestMatch, prefix + "-guest-result"},
                     {host, hostTrace, hostMatch, prefix + "-host-result"}});

  // Back in the menu: Quit, and a key that speeds the credits up.
  ASSERT_NE(hostTrace.WaitFor(menu, hostTrace.Lines().size(), 2), 0u) << "no menu after the match";
  ASSERT_NE(PressUntilTaken(host.screen, hostTrace, "Up", "0048"), 0u);
  ASSERT_NE(PressUntilTaken(host.screen, hostTrace, "Return", "0d", TraceLine("write", "tmpfight\\.pcx")), 0u)
      << "no credits";
  ASSERT_NE(PressUntilTaken(host.screen, hostTrace, "x", "78"), 0u);

  const auto left = [&] {
    return std::max(std::chrono::duration_cast<milliseconds>(deadline - SteadyClock::now()), milliseconds(0));
  };
  const bool hostEnded = EndedWithin(host.pid, left(), host.status);
  const bool guestEnded = EndedWithin(guest.pid, left() + milliseconds(15000), guest.status);
  if (hostEnded) host.pid = 0;
  if (guestEnded) guest.pid = 0;
  ASSERT_TRUE(hostEnded && WIFEXITED(host.status) && WEXITSTATUS(host.status) == 0) << host.Said();
  ASSERT_TRUE(guestEnded && WIFEXITED(guest.status) && WEXITSTATUS(guest.status) == 0) << guest.Said();

  const std::string hostTraceText = FileText(host.Trace().string());
  const std::string hostReplay = FileText(host.Recording().string());
  ASSERT_NE(hostTraceText.find(" exit 0\n"), std::string::npos) << "the host's trace is not whole";
  ASSERT_NE(hostReplay.find("\n# end "), std::string::npos) << "the host's recording is not whole";
  EXPECT_EQ(hostTraceText, FileText(guest.Trace().string()));
  EXPECT_EQ(hostReplay, FileText(guest.Recording().string()));
  std::cout << "Figures, two windows (" << prefix << "):\n host\n"
            << OnlineFigures(host.Said()) << " guest\n"
            << OnlineFigures(guest.Said());
}

// The test's relay, stopped however the test ends.
struct OwnRelay {
  RelayProcess process;
  ~OwnRelay() { StopRelay(process); }
};

// Generous: two sanitized windows on a busy machine may run well behind the wall.
constexpr std::chrono::seconds kSessionBound(240);

TEST(SdlOnline, TwoWindowsPlayAMatchOverLoopbackToTheSameResult) {
  const auto deadline = SteadyClock::now() + kSessionBound;
  PlayerWindow host, guest;
  if (!host.screen.Missing().empty() || !guest.screen.Missing().empty()) {
    SKIP_OR_FAIL(host.screen.Missing().empty() ? guest.screen.Missing() : host.screen.Missing());
  }
  // The host's setup.dat is the session's: player 2 at 15 health, so a few hits end the match.
  WriteSetup(host.dir.string(), 2, 0, 95, 15);
  ASSERT_TRUE(StartWindow(host, "host", {"--host", "0"}));
  const std::string port = SaidSoon(host, std::regex("on port ([0-9]+)"));
  ASSERT_FALSE(port.empty()) << host.Said();
  ASSERT_TRUE(StartWindow(guest, "guest", {"--join", "127.0.0.1:" + port}));
  PlayMatchToTheSameEnd(host, guest, deadline, "direct");
}

// The same match through a relay the test starts: the host opens a room and
// shows its code, the guest joins with the code it read.
TEST(SdlOnline, TwoWindowsPlayAMatchThroughARelayToTheSameResult) {
  const auto deadline = SteadyClock::now() + kSessionBound;
  PlayerWindow host, guest;
  if (!host.screen.Missing().empty() || !guest.screen.Missing().empty()) {
    SKIP_OR_FAIL(host.screen.Missing().empty() ? guest.screen.Missing() : host.screen.Missing());
  }
  WriteSetup(host.dir.string(), 2, 0, 95, 15);
  OwnRelay relay{StartRelay(host.dir.string())};
  ASSERT_NE(relay.process.port, 0) << FileText(relay.process.errors);
  ASSERT_TRUE(StartWindow(host, "host", {"--relay", relay.process.Url(), "--host"}));
  const std::string code = SaidSoon(host, std::regex("Room ([A-Z2-9]{6})"));
  ASSERT_FALSE(code.empty()) << host.Said();
  EXPECT_TRUE(SaveShown(host, "relay-host-waiting-with-room-code", deadline));
  ASSERT_TRUE(StartWindow(guest, "guest", {"--relay", relay.process.Url(), "--join", code}));
  PlayMatchToTheSameEnd(host, guest, deadline, "relay");
  StopRelay(relay.process);
  // Its one line for the room, with the bytes each way.
  std::cout << " relay\n" << FileText(relay.process.errors);
}

}  // namespace
