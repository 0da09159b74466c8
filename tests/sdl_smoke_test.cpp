#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>

#include <sys/wait.h>

#include "support/game_fixture.h"
#include "support/sdl_game.h"

namespace fs = std::filesystem;

namespace {

// The real game with no screen and no sound device.
pid_t StartGame(const fs::path& dir, const fs::path& errors) {
  return StartSdlGame(dir, errors, {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
}

// The real game with no screen and no sound device: it must start and keep running.
TEST(SdlSmoke, StartsFromAFreshGameDirectoryAndKeepsRunning) {
  const fs::path dir = MakeGameDir();
  const fs::path errors = dir / "stderr.txt";
  const pid_t pid = StartGame(dir, errors);
  ASSERT_NE(pid, 0);

  int status = 0;
  const bool ended = EndedWithin(pid, std::chrono::seconds(4), status);
  if (!ended) StopProcess(pid);
  const std::string messages = FileText(errors);

  EXPECT_FALSE(ended) << "the game ended by itself, status " << status << ":\n" << messages;
  for (const char* fatal : {"File not found", "Input past end of file", "Illegal function call",
                            "Subscript out of range", "Device I/O error", "not built yet", "Cannot open the window",
                            "Cannot start the display", "runtime error", "AddressSanitizer"}) {
    EXPECT_EQ(messages.find(fatal), std::string::npos) << messages;
  }
  fs::remove_all(dir);
}

// A request to close (the window's close button, or a termination signal, both an SDL quit)
// ends the game at once with status 0, and the options are not saved.
TEST(SdlSmoke, AQuitRequestEndsAtOnceWithoutSavingTheOptions) {
  const fs::path dir = MakeGameDir();
  const fs::path settings = dir / "setup.dat";
  const auto written = fs::last_write_time(settings);
  const pid_t pid = StartGame(dir, dir / "stderr.txt");
  ASSERT_NE(pid, 0);
  int status = 0;
  // Into the title, which waits on its tune, its busy loops and its pictures.
  ASSERT_FALSE(EndedWithin(pid, std::chrono::seconds(2), status));
  ::kill(pid, SIGTERM);
  const bool ended = EndedWithin(pid, std::chrono::seconds(1), status);
  if (!ended) StopProcess(pid);
  ASSERT_TRUE(ended) << "still running a second after the quit request";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(fs::last_write_time(settings), written);
  fs::remove_all(dir);
}

}  // namespace
