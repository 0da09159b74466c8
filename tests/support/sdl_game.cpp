/*
 * Copies the game's executable into a game directory, starts it from there with an adjusted
 * environment, and lets the caller wait for it or kill it. When EndedWithin returns true the
 * process is already reaped and its pid is finished with; StopProcess is for one that is still
 * running.
 */
#include "support/sdl_game.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

pid_t StartSdlGame(const fs::path& dir, const fs::path& errors, const std::map<std::string, std::string>& environment) {
  const fs::path exe = dir / "gravlok";
  fs::copy_file(GRAVLOK_SDL_EXE, exe, fs::copy_options::overwrite_existing);
  std::vector<std::string> variables;
  for (const auto& [name, value] : environment) {
    // A variable with an empty value is not passed on, but its name still counts in the loop
    // below, which is what removes the inherited one.
    if (!value.empty()) variables.push_back(name + "=" + value);
  }
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const char* equals = std::strchr(*variable, '=');
    if (equals == nullptr || environment.count(std::string(*variable, static_cast<std::size_t>(equals - *variable))) == 0) variables.emplace_back(*variable);
  }
  std::vector<char*> envp;
  // The pointers refer into variables, so the list must be complete by now: adding to it could
  // move the strings.
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string name = exe.string();
  char* argv[] = {name.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Opened before the change of directory below, so a relative errors path is taken from the
  // caller's directory. The executable is looked up after that change, so dir has to be absolute.
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Started from elsewhere: the game finds its files beside itself.
  posix_spawn_file_actions_addchdir_np(&actions, "/");
  pid_t pid = 0;
  const int started = posix_spawn(&pid, name.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : 0;
}

bool EndedWithin(pid_t pid, std::chrono::milliseconds limit, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // Sleeps before it looks, so a process that has already ended is reported after about 20 ms,
    // and a limit of 0 returns false without looking.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (::waitpid(pid, &status, WNOHANG) == pid) return true;
  }
  return false;
}

void StopProcess(pid_t pid) {
  int status = 0;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
