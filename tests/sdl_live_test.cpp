#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <sys/wait.h>

#include "support/game_fixture.h"
#include "support/processes.h"
#include "support/sdl_window.h"
#include "support/x_server.h"

namespace fs = std::filesystem;

namespace {

using std::chrono::milliseconds;

// Keys as a player presses them, at wall-clock moments after the window opened.
void Play(const XServer& x) {
  const std::pair<int, const char*> presses[] = {
      {9000, "key Return"},    {10000, "key F12"},      {11000, "key Return"},  {12500, "key space"},
      {13000, "key KP_6"},     {13500, "key Return"},   {14500, "key q"},       {15000, "key KP_5"},
      {16500, "keydown d"},    {17200, "keydown KP_4"}, {19200, "keyup KP_4"},  {19600, "keyup d"},
      {20200, "key Escape"},
  };
  std::vector<KeyStep> steps;
  for (const auto& [atMs, action] : presses) steps.push_back({&x, atMs, action});
  const auto start = std::chrono::steady_clock::now();
  PlaySteps(steps, start);
  std::this_thread::sleep_until(start + milliseconds(21500));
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
// the same session headless and in the window, passing every check.
TEST(SdlLive, ASessionPlayedInTheWindowReplaysTheSameEverywhere) {
  const XServer x;
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not be started";
  const fs::path dir = MakeGameDir();
  const std::string replay = (dir / "session.replay").string();

  const Child live = WindowGame(x, dir, "live", {"--record", replay, "--trace", (dir / "live.trace").string()});
  const pid_t pid = Start(live);
  ASSERT_NE(pid, 0);
  ASSERT_TRUE(WindowAppears(x));
  Play(x);
  ::kill(pid, SIGTERM);  // as closing the window
  int status = 0;
  if (!EndedWithin(pid, milliseconds(5000), status)) Stop(pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << FileText(live.err);

  const std::string recorded = FileText(replay);
  EXPECT_NE(recorded.find("# check 35 "), std::string::npos);
  EXPECT_NE(recorded.find("\n# end "), std::string::npos);
  // Both players' held keys kept repeating while both were held.
  const std::vector<std::string> words = KeyWords(recorded);
  EXPECT_GE(Count(words, "d"), 10);
  EXPECT_GE(Count(words, "4") + Count(words, "left"), 6);
  // F12 saved the picture on view and never reached the game.
  EXPECT_EQ(Count(words, "f12"), 0);
  bool shot = false;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    shot = shot || (entry.path().filename().string().rfind("gravlok-", 0) == 0 && entry.path().extension() == ".png");
  }
  EXPECT_TRUE(shot) << "no screenshot in " << dir;

  Child headless;
  headless.argv = {GRAVLOK_HEADLESS_EXE, "--dir", dir.string(), "--replay", replay, "--trace",
                   (dir / "replay.trace").string()};
  headless.err = (dir / "headless.txt").string();
  EXPECT_EQ(RunToEnd(headless, milliseconds(60000)), 0) << FileText(headless.err);
  EXPECT_EQ(FileText(headless.err).find("out of step"), std::string::npos);
  EXPECT_EQ(FileText((dir / "replay.trace").string()), FileText((dir / "live.trace").string()));

  // Watched in the window at real speed, it ends by itself where the session ended.
  const Child watch = WindowGame(x, dir, "watch", {"--replay", replay});
  EXPECT_EQ(RunToEnd(watch, milliseconds(60000)), 0) << FileText(watch.err);
  EXPECT_EQ(FileText(watch.err).find("out of step"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
