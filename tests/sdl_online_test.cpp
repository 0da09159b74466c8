#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>
#include <utility>

#include <sys/wait.h>

#include "support/battle_setup.h"
#include "support/game_fixture.h"
#include "support/processes.h"
#include "support/relay_process.h"
#include "support/sdl_window.h"
#include "support/skips.h"
#include "support/window_match.h"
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
  std::string Said() const { return FileText(game.err); }
  // True once its game has ended; its wait status is then in `status`.
  bool Ended() {
    if (pid != 0 && EndedWithin(pid, milliseconds(0), status)) pid = 0;
    return pid == 0;
  }
};

// Starts the window's game with the online options given, tracing and recording the session.
bool StartWindow(PlayerWindow& window, const std::string& name, const std::vector<std::string>& online) {
  window.game = WindowGame(window.screen, window.dir, name, SessionArguments(online, window.dir));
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
      if (side.over || !ResultDrawn(side.trace, side.from, side.text)) {
        ASSERT_FALSE(side.trace.PastDeadline()) << side.name << ": no result; " << side.trace.TakenKeys();
        continue;
      }
      // Whether the game has gone past the result (the menu's fade-in is brighter than the result).
      const auto movedOn = [&side] {
        const std::vector<std::string>& lines = side.trace.Lines();
        const std::string shown = TimeOf(lines[side.from - 1]);
        return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(side.from), lines.end(),
                           [&](const std::string& line) { return TimeOf(line) != shown; });
      };
      if ((side.over = movedOn())) {
        ++over;
        continue;
      }
      const std::string id = GameWindow(side.window.screen, SteadyClock::now() + std::chrono::seconds(5));
      WindowPicture picture = Screenshot(side.window.screen, id);
      // The trace has each step before the screen shows it: a picture the trace
      // had not moved past once it was taken shows the result.
      if (!movedOn() && Brightness(picture) > side.brightness) {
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

// The shared match (see window_match.h) between two native windows. Each
// side's result screen is saved as PREFIX-host-result / PREFIX-guest-result.
// Both sides must then end by themselves, having shown the same session:
// equal traces, equal recordings, player 1's win.
void PlayMatchToTheSameEnd(PlayerWindow& host, PlayerWindow& guest, SteadyClock::time_point deadline,
                           const std::string& prefix) {
  ASSERT_FALSE(GameWindow(host.screen, deadline).empty()) << host.Said();
  ASSERT_FALSE(GameWindow(guest.screen, deadline).empty()) << guest.Said();

  // Both sides play one session, so each side's keys are watched in its own trace.
  TraceWatch hostTrace(SessionTrace(host.dir), deadline), guestTrace(SessionTrace(guest.dir), deadline);
  // The menu's loop draws it again each pass; the first read is its fade. A side
  // that could not start the session ends before it: no use waiting longer.
  const std::regex menu = TraceLine("read", "pcx/menuscn\\.pcx");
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
  const WindowPlayer hostPlayer{host.screen, hostTrace}, guestPlayer{guest.screen, guestTrace};
  std::string result;
  ASSERT_NO_FATAL_FAILURE(PlayMatchToResult(hostPlayer, guestPlayer, result));
  EXPECT_NE(result.find("Player 1 wins!"), std::string::npos) << result;
  SaveResultScreens({{guest, guestTrace, WaitForMatch(guestTrace), prefix + "-guest-result"},
                     {host, hostTrace, WaitForMatch(hostTrace), prefix + "-host-result"}});
  ASSERT_NO_FATAL_FAILURE(QuitThroughCredits(hostPlayer));
  // The shared check reaps both games: the windows no longer hold them.
  const pid_t hostPid = std::exchange(host.pid, 0), guestPid = std::exchange(guest.pid, 0);
  ASSERT_NO_FATAL_FAILURE(
      ExpectTheSameSessionEnded(host.game, hostPid, guest.game, guestPid, host.dir, guest.dir, deadline));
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
  const int port = HostPort(host.game.err);
  ASSERT_NE(port, 0) << host.Said();
  ASSERT_TRUE(StartWindow(guest, "guest", {"--join", "127.0.0.1:" + std::to_string(port)}));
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
