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

// The real game with no screen and no sound device: it must start and keep running.
TEST(SdlSmoke, StartsFromAFreshGameDirectoryAndKeepsRunning) {
  const fs::path dir = MakeGameDir();
  const fs::path exe = dir / "gravlok";
  fs::copy_file(GRAVLOK_SDL_EXE, exe, fs::copy_options::overwrite_existing);
  const fs::path errors = dir / "stderr.txt";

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
  ASSERT_EQ(posix_spawn(&pid, name.c_str(), &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);

  int status = 0;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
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

}  // namespace
