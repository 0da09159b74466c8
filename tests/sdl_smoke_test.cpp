#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "support/game_fixture.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Starts the real game from the given game directory with no screen and no sound device.
pid_t StartGame(const fs::path& dir, const fs::path& errors) {
  const fs::path exe = dir / "gravlok";
  fs::copy_file(GRAVLOK_SDL_EXE, exe, fs::copy_options::overwrite_existing);
  std::vector<std::string> environment = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (std::strncmp(*variable, "SDL_VIDEODRIVER=", 16) != 0 && std::strncmp(*variable, "SDL_AUDIODRIVER=", 16) != 0) {
      environment.emplace_back(*variable);
    }
  }
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string name = exe.string();
  char* argv[] = {name.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Started from elsewhere: the game finds its files beside itself.
  posix_spawn_file_actions_addchdir_np(&actions, "/");
  pid_t pid = 0;
  const int started = posix_spawn(&pid, name.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : 0;
}

// Waits up to the given time for the game to end; true with its status when it did.
bool EndedWithin(pid_t pid, std::chrono::milliseconds limit, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (::waitpid(pid, &status, WNOHANG) == pid) return true;
  }
  return false;
}

void Stop(pid_t pid) {
  int status = 0;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
}

// The real game with no screen and no sound device: it must start and keep running.
TEST(SdlSmoke, StartsFromAFreshGameDirectoryAndKeepsRunning) {
  const fs::path dir = MakeGameDir();
  const fs::path errors = dir / "stderr.txt";
  const pid_t pid = StartGame(dir, errors);
  ASSERT_NE(pid, 0);

  int status = 0;
  const bool ended = EndedWithin(pid, std::chrono::seconds(4), status);
  if (!ended) Stop(pid);
  std::ifstream in(errors);
  std::stringstream text;
  text << in.rdbuf();
  const std::string messages = text.str();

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
  if (!ended) Stop(pid);
  ASSERT_TRUE(ended) << "still running a second after the quit request";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(fs::last_write_time(settings), written);
  fs::remove_all(dir);
}

}  // namespace
