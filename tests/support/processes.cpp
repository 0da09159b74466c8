/*
 * Starts child programs with chosen environment, output files and working directory, and bounds
 * how long they run. Start returns a pid that must be reaped once, either by EndedWithin returning
 * true or by Stop; afterwards the system may give the number to another process, so it must not be
 * signalled again. RunToEnd goes through that order for callers that need only the exit status.
 */
#include "support/processes.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

pid_t Start(const Child& child) {
  std::vector<std::string> environment;
  for (const std::string& set : child.env) {
    // A bare NAME is not added here, but the loop below still matches it and drops the inherited
    // variable. With env {"A=1", "B"} the child gets A=1 and no B.
    if (set.find('=') != std::string::npos) environment.push_back(set);
  }
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string inherited = *variable;
    const std::string name = inherited.substr(0, inherited.find('='));
    bool overridden = false;
    for (const std::string& set : child.env) overridden = overridden || set.substr(0, set.find('=')) == name;
    if (!overridden) environment.push_back(inherited);
  }
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<std::string> arguments = child.argv;
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, child.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, child.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added, so relative out and err paths are opened from
  // the test's directory before the move to cwd.
  posix_spawn_file_actions_addchdir_np(&actions, child.cwd.c_str());
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : 0;
}

bool EndedWithin(pid_t pid, std::chrono::milliseconds limit, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Looks once before checking the time, so even a limit of 0 notices a child that has already
  // ended.
  do {
    if (::waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

void Stop(pid_t pid) {
  int status = 0;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
}

int RunToEnd(const Child& child, std::chrono::milliseconds limit) {
  const pid_t pid = Start(child);
  if (pid == 0) return -1;
  int status = 0;
  if (!EndedWithin(pid, limit, status)) {
    Stop(pid);
    return -1;
  }
  // Death by a signal gives -1, the same as a failed start or a timeout.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
