#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/battle_setup.h"
#include "support/game_fixture.h"
#include "support/png_reader.h"
#include "support/processes.h"
#include "support/sdl_window.h"
#include "support/skips.h"
#include "support/window_match.h"
#include "support/window_picture.h"
#include "support/x_server.h"

namespace fs = std::filesystem;

namespace {

using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// The Windows game scripts/test-windows has built.
std::string WindowsGame() {
  const char* exe = std::getenv("GRAVLOK_WINDOWS_GAME");
  return exe != nullptr ? exe : "";
}

// What keeps the Windows game from running in a window on the server; empty when nothing does.
std::string WineMissing(const XServer& x) {
  if (WindowsGame().empty() || !fs::exists(WindowsGame())) {
    return "GRAVLOK_WINDOWS_GAME names no gravlok.exe (scripts/test-windows builds it and sets it)";
  }
  if (std::system("command -v wine >/dev/null 2>&1") != 0) return "wine is not installed (scripts/windows installs it)";
  return x.Missing();
}

// Ends the Wine server a test before may have left running, and waits until it
// is gone. Its desktop window lived on that test's X server, which is gone too:
// a game started while it went down could not make its window ("Couldn't
// create window"). The next Wine program starts a server of its own.
void EndTheLastWineServer() {
  Child end;
  end.argv = {"wineserver", "-k"};
  RunToEnd(end, milliseconds(10000));
  end.argv = {"wineserver", "-w"};
  RunToEnd(end, milliseconds(30000));
}

// The Windows game copied into dir, started under Wine on the server, without a
// sound device; its standard error into dir/NAME.err. Beside a writable
// setup.dat it is portable, so its files stay in dir as the native game's do.
Child WineWindowGame(const XServer& x, const fs::path& dir, const std::string& name,
                     const std::vector<std::string>& arguments) {
  fs::copy_file(WindowsGame(), dir / "gravlok.exe", fs::copy_options::overwrite_existing);
  Child game;
  game.argv = {"wine", (dir / "gravlok.exe").string()};
  game.argv.insert(game.argv.end(), arguments.begin(), arguments.end());
  game.env = {x.DisplayVariable(), "SDL_AUDIODRIVER=dummy", "WINEDEBUG=-all"};
  game.err = (dir / (name + ".err")).string();
  return game;
}

std::set<fs::path> Screenshots(const fs::path& dir) {
  std::set<fs::path> shots;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("gravlok-", 0) == 0 && entry.path().extension() == ".png") shots.insert(entry.path());
  }
  return shots;
}

// One side's F12 pictures of the result, shot after shot until the trace shows
// the menu again. Two in a row that show the same picture, not a black one, are
// a still one: the result held after its fade, or a moment the fade waited for the other side.
struct ResultShots {
  ResultShots(const XServer& x, TraceWatch& watch, fs::path gameDir) : screen(x), trace(watch), dir(std::move(gameDir)) {}
  const XServer& screen;
  TraceWatch& trace;
  fs::path dir;
  std::size_t read = 0;  // the trace's glyph text is read up to here
  std::string text;
  std::vector<std::uint8_t> last;
  fs::path still;      // the last still picture
  bool over = false;   // the result has gone
};

// Presses F12 and waits for the new picture; empty when none came (to be pressed again).
fs::path Shoot(ResultShots& side) {
  const std::set<fs::path> before = Screenshots(side.dir);
  side.screen.Xdotool("search --name Gravlok key --window %1 F12");
  // A game that took the key saves at once; far longer means the key was lost.
  const auto given = SteadyClock::now() + milliseconds(2000);
  for (; SteadyClock::now() < given; std::this_thread::sleep_for(milliseconds(20))) {
    for (const fs::path& shot : Screenshots(side.dir)) {
      if (before.count(shot) == 0) return shot;
    }
  }
  return {};
}

void ShootOnce(ResultShots& side) {
  const std::regex menu = TraceLine("read", "pcx/menuscn\\.pcx");
  if (!ResultDrawn(side.trace, side.read, side.text)) return;
  const fs::path shot = Shoot(side);
  // Read only now, the trace holds every line written before the picture was taken.
  for (std::size_t at = side.read; at < side.trace.Lines().size(); ++at) {
    side.over = side.over || std::regex_match(side.trace.Lines()[at], menu);
  }
  if (shot.empty() || side.over) return;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels = ReadPng(shot.string(), width, height);
  bool lit = false;
  for (const std::uint8_t value : pixels) lit = lit || value != 0;
  if (lit && pixels == side.last) side.still = shot;
  side.last = std::move(pixels);
}

// The virtual seconds of a trace line.
double Seconds(const std::string& line) { return std::atof(line.c_str()); }

struct Roles {
  bool wineHosts;
};

class WineMatch : public testing::TestWithParam<Roles> {};

// The Windows game under Wine and the native game, each in a real window on an
// X server of its own, play a match online over loopback to player 1's win.
// Both screens show the same result (the F12 pictures, the game's own, are
// identical) and both sides kept the same session.
TEST_P(WineMatch, AWindowUnderWineAndANativeWindowPlayAMatchToTheSameResult) {
  // Generous: Wine and a sanitized window on a busy machine may run well behind the wall.
  const auto started = SteadyClock::now();
  const auto deadline = started + std::chrono::seconds(300);
  const XServer hostScreen, guestScreen;
  const std::string missing = WineMissing(hostScreen).empty() ? guestScreen.Missing() : WineMissing(hostScreen);
  if (!missing.empty()) {
    SKIP_OR_FAIL(missing);
  }
  EndTheLastWineServer();
  const bool wineHosts = GetParam().wineHosts;
  const fs::path hostDir = MakeGameDir(), guestDir = MakeGameDir();
  // The host's setup.dat is the session's: player 2 at 15 health, so a few hits end the match.
  WriteSetup(hostDir.string(), 2, 0, 95, 15);
  const auto game = [&](bool underWine, const XServer& x, const fs::path& dir, const std::string& name,
                        const std::vector<std::string>& arguments) {
    return underWine ? WineWindowGame(x, dir, name, arguments) : WindowGame(x, dir, name, arguments);
  };
  const Child host = game(wineHosts, hostScreen, hostDir, "host", SessionArguments({"--host", "0"}, hostDir));
  const pid_t hostPid = Start(host);
  ASSERT_NE(hostPid, 0);
  const int port = HostPort(host.err);
  ASSERT_NE(port, 0) << FileText(host.err);
  const Child guest = game(!wineHosts, guestScreen, guestDir, "guest",
                           SessionArguments({"--join", "127.0.0.1:" + std::to_string(port)}, guestDir));
  const pid_t guestPid = Start(guest);
  ASSERT_NE(guestPid, 0);
  ASSERT_TRUE(!GameWindow(hostScreen, deadline).empty() && !GameWindow(guestScreen, deadline).empty())
      << FileText(host.err) << FileText(guest.err);

  TraceWatch hostTrace(SessionTrace(hostDir), deadline), guestTrace(SessionTrace(guestDir), deadline);
  const WindowPlayer hostPlayer{hostScreen, hostTrace}, guestPlayer{guestScreen, guestTrace};
  std::string result;
  ASSERT_NO_FATAL_FAILURE(PlayMatchToResult(hostPlayer, guestPlayer, result));
  EXPECT_NE(result.find("Player 1 wins!"), std::string::npos) << result;

  // Both screens while the result is held, before either goes back to the menu.
  ResultShots hostShots{hostScreen, hostTrace, hostDir}, guestShots{guestScreen, guestTrace, guestDir};
  hostShots.read = WaitForMatch(hostTrace);
  guestShots.read = WaitForMatch(guestTrace);
  const auto sameStill = [&] {
    return !hostShots.still.empty() && !guestShots.still.empty() &&
           FileText(hostShots.still.string()) == FileText(guestShots.still.string());
  };
  while (!sameStill() && !hostShots.over && !guestShots.over) {
    ASSERT_FALSE(hostTrace.PastDeadline()) << "no still result on the screens";
    ShootOnce(hostShots);
    ShootOnce(guestShots);
    std::this_thread::sleep_for(milliseconds(20));
  }
  ASSERT_FALSE(hostShots.still.empty()) << "the host's result went by before its picture was still";
  ASSERT_FALSE(guestShots.still.empty()) << "the guest's result went by before its picture was still";
  // Kept beside the build, to be looked at.
  const fs::path kept = ScreenshotDir();
  fs::create_directories(kept);
  const std::string roles = wineHosts ? "wine-host" : "wine-guest";
  const fs::path hostPicture = kept / (roles + "-host-result.png"), guestPicture = kept / (roles + "-guest-result.png");
  fs::copy_file(hostShots.still, hostPicture, fs::copy_options::overwrite_existing);
  fs::copy_file(guestShots.still, guestPicture, fs::copy_options::overwrite_existing);
  std::cout << "The result on the host's screen: " << hostPicture.string() << "\n"
            << "The result on the guest's screen: " << guestPicture.string() << "\n";
  EXPECT_TRUE(FileText(hostPicture.string()) == FileText(guestPicture.string())) << "the two screens differ";

  ASSERT_NO_FATAL_FAILURE(QuitThroughCredits(hostPlayer));
  ASSERT_NO_FATAL_FAILURE(ExpectTheSameSessionEnded(host, hostPid, guest, guestPid, hostDir, guestDir, deadline));
  const std::vector<std::string>& lines = guestTrace.Lines();
  std::cout << "The match took " << Seconds(lines[guestShots.read - 1]) - Seconds(lines[WaitForMatch(guestTrace) - 1])
            << " s; the whole session " << Seconds(lines.back()) << " s, played in "
            << std::chrono::duration_cast<std::chrono::seconds>(SteadyClock::now() - started).count() << " s\n"
            << "Host:\n" << FileText(host.err) << "Guest:\n" << FileText(guest.err);
  fs::remove_all(hostDir);
  fs::remove_all(guestDir);
}

// Started as from Explorer, with no console to inherit or attach to, the game
// shows the error it ends with in a message box; answered, the box goes. Its
// picture is kept beside the build, to be looked at.
TEST(WineMessageBox, AnErrorWithNoConsoleShowsInAMessageBox) {
  const auto deadline = SteadyClock::now() + std::chrono::seconds(60);
  const XServer x;
  if (!WineMissing(x).empty()) {
    SKIP_OR_FAIL(WineMissing(x));
  }
  EndTheLastWineServer();
  // Wine's start leaves a windowed program no standard handles, as Explorer does.
  Child game;
  game.argv = {"wine", "start", "/unix", WindowsGame(), "--no-such-option"};
  game.env = {x.DisplayVariable(), "WINEDEBUG=-all"};
  ASSERT_EQ(RunToEnd(game, milliseconds(30000)), 0);
  // Wine makes the box's window before it shows it, and paints it after: the
  // picture is taken once it shows dark text on the box's light face.
  const auto written = [](const WindowPicture& picture) {
    for (const std::uint32_t pixel : picture.pixels) {
      if ((pixel & 0xFFFFFF) == 0) return true;
    }
    return false;
  };
  WindowPicture picture;
  while (!written(picture) && SteadyClock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(100));
    const std::string shown = x.Output("xdotool search --onlyvisible --name '^Gravlok$'");
    if (!shown.empty()) picture = Screenshot(x, shown.substr(0, shown.find('\n')));
  }
  ASSERT_TRUE(written(picture)) << "no message box";
  const fs::path kept = ScreenshotDir() / "wine-message-box.png";
  ASSERT_TRUE(SavePicture(picture, kept));
  std::cout << "The message box (" << picture.width << " x " << picture.height << "): " << kept.string() << "\n";
  // No window manager here: the box takes the keyboard once it is given it.
  x.Xdotool("search --onlyvisible --name '^Gravlok$' windowfocus --sync %1 key Return");
  bool gone = false;
  while (!(gone = !x.Xdotool("search --name '^Gravlok$'")) && SteadyClock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(100));
  }
  EXPECT_TRUE(gone) << "the box stayed after Return";
}

INSTANTIATE_TEST_SUITE_P(, WineMatch, testing::Values(Roles{true}, Roles{false}),
                         [](const testing::TestParamInfo<Roles>& roles) {
                           return roles.param.wineHosts ? "WineHosts" : "WineJoins";
                         });

}  // namespace
