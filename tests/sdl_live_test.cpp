#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/wait.h>

#include "support/game_fixture.h"
#include "support/processes.h"
#include "support/sdl_window.h"
#include "support/skips.h"
#include "support/x_server.h"

namespace fs = std::filesystem;

namespace {

using std::chrono::milliseconds;

// A screenshot's file in the directory, empty while there is none.
fs::path Screenshot(const fs::path& dir) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("gravlok-", 0) == 0 && entry.path().extension() == ".png") return entry.path();
  }
  return {};
}

// Holds keys down on the game's window until the trace shows each repeating
// `times` times while all are held; false past the deadline.
bool HoldUntilRepeated(const XServer& x, TraceWatch& trace, const std::vector<std::pair<std::string, std::string>>& keys,
                       int times) {
  std::string down, up;
  for (const auto& [xkey, hex] : keys) {
    down += " " + xkey;
    up += " " + xkey;
  }
  x.Xdotool("search --name Gravlok keydown --window %1" + down);
  const std::size_t from = trace.Lines().size();
  bool repeated = true;
  for (const auto& [xkey, hex] : keys) repeated = repeated && trace.WaitFor(TraceLine("key", hex), from, times) != 0;
  x.Xdotool("search --name Gravlok keyup --window %1" + up);
  return repeated;
}

int Count(const std::vector<std::string>& words, const std::string& word) {
  return static_cast<int>(std::count(words.begin(), words.end(), word));
}

// The replay's key words in order.
std::vector<std::string> KeyWords(const std::string& replay) {
  std::vector<std::string> words;
  std::istringstream lines(replay);
  std::string time, word;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    if (in >> time >> word && time != "#") words.push_back(word);
  }
  return words;
}

// A session played in the real window is recorded; its recording then plays
// the same session headless and in the window, passing every check. Each key
// goes in once the trace shows the game is where the key belongs.
TEST(SdlLive, ASessionPlayedInTheWindowReplaysTheSameEverywhere) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
  const XServer x;
  if (!x.Missing().empty()) {
    SKIP_OR_FAIL(x.Missing());
  }
  const fs::path dir = MakeGameDir();
  const std::string replay = (dir / "session.replay").string();

  const Child live = WindowGame(x, dir, "live", {"--record", replay, "--trace", (dir / "live.trace").string()});
  const pid_t pid = Start(live);
  ASSERT_NE(pid, 0);
  ASSERT_FALSE(GameWindow(x, deadline).empty()) << "no window; the game said: " << FileText(live.err);
  TraceWatch trace(dir / "live.trace", deadline);
  // The menu's loop draws it again each pass; the first read is its fade.
  ASSERT_NE(trace.WaitFor(TraceLine("read", "pcx/menuscn\\.pcx"), 0, 2), 0u) << "no menu";
  ASSERT_NE(PressUntilTaken(x, trace, "Return", "0d", TraceLine("read", "tanks/tank13\\.tpc")), 0u)
      << "no tank selection";
  // F12 saves the picture on view and never reaches the game.
  x.Xdotool("search --name Gravlok key --window %1 F12");
  while (Screenshot(dir).empty() && !trace.PastDeadline()) std::this_thread::sleep_for(milliseconds(50));
  EXPECT_FALSE(Screenshot(dir).empty()) << "no screenshot in " << dir;
  // Against the computer, every key of the selection is taken, one a pass.
  for (const auto& [xkey, hex] : {std::pair<const char*, const char*>{"Return", "0d"},
                                  {"space", "20"}, {"KP_6", "(36|004d)"}, {"Return", "0d"}, {"q", "71"}, {"KP_5", "(35|004c)"}}) {
    ASSERT_NE(PressUntilTaken(x, trace, xkey, hex), 0u) << xkey << "; " << trace.TakenKeys();
  }
  const std::size_t match = trace.WaitFor(TraceLine("read", "pcx/map[0-9]+\\.pcx"), 0);
  ASSERT_NE(match, 0u) << "no match";
  ASSERT_NE(trace.WaitFor(TraceLine("frame"), match, 35), 0u);
  // Both players' held keys keep repeating while both are held.
  EXPECT_TRUE(HoldUntilRepeated(x, trace, {{"d", "64"}, {"KP_4", "(34|004b)"}}, 6));
  ASSERT_NE(PressUntilTaken(x, trace, "Escape", "1b"), 0u);
  ::kill(pid, SIGTERM);  // as closing the window
  int status = 0;
  if (!EndedWithin(pid, milliseconds(10000), status)) Stop(pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << FileText(live.err);

  const std::string recorded = FileText(replay);
  EXPECT_NE(recorded.find("# check 35 "), std::string::npos);
  EXPECT_NE(recorded.find("\n# end "), std::string::npos);
  const std::vector<std::string> words = KeyWords(recorded);
  EXPECT_GE(Count(words, "d"), 6);
  EXPECT_EQ(Count(words, "f12"), 0);

  Child headless;
  headless.argv = {GRAVLOK_HEADLESS_EXE, "--dir", dir.string(), "--replay", replay, "--trace",
                   (dir / "replay.trace").string()};
  headless.err = (dir / "headless.txt").string();
  EXPECT_EQ(RunToEnd(headless, milliseconds(60000)), 0) << FileText(headless.err);
  EXPECT_EQ(FileText(headless.err).find("out of step"), std::string::npos);
  const std::string liveTrace = FileText((dir / "live.trace").string());
  ASSERT_NE(liveTrace.find(" key 1b\n"), std::string::npos) << "the window's trace is not whole";
  EXPECT_EQ(FileText((dir / "replay.trace").string()), liveTrace);

  // Watched in the window at real speed, it ends by itself where the session ended.
  const Child watch = WindowGame(x, dir, "watch", {"--replay", replay});
  EXPECT_EQ(RunToEnd(watch, milliseconds(60000)), 0) << FileText(watch.err);
  EXPECT_EQ(FileText(watch.err).find("out of step"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
