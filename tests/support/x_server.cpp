/*
 * Starts Xvfb as a child process and runs shell commands on its display. The constructor learns
 * the display number through a pipe that the child holds as descriptor 3, and the other methods
 * put that number before each command as DISPLAY. The process id stays 0 when the start failed,
 * which the destructor relies on.
 */
#include "support/x_server.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include "support/processes.h"

extern char** environ;

namespace {

// True when a program of that name is on PATH.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  for (std::string dirs = path != nullptr ? path : ""; !dirs.empty();) {
    const std::string dir = dirs.substr(0, dirs.find(':'));
    // Removes the entry and its colon; after the last entry there is no colon, and erase stops at
    // the end. An empty entry stands for the current directory.
    dirs.erase(0, dir.size() + 1);
    if (::access(((dir.empty() ? std::string(".") : dir) + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace

XServer::XServer() {
  int fds[2];
  if (::pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The number 3 must agree with the argument after -displayfd.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // argv takes pointers to writable characters, so these are arrays and not string literals.
  char xvfb[] = "Xvfb", displayfd[] = "-displayfd", three[] = "3", screen[] = "-screen", zero[] = "0",
       size[] = "1920x1080x24", nolisten[] = "-nolisten", tcp[] = "tcp";
  char* argv[] = {xvfb, displayfd, three, screen, zero, size, nolisten, tcp, nullptr};
  if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv, environ) != 0) pid_ = 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // The server writes its display number once it accepts clients, then a
  // newline in a write of its own: closing the pipe before that one kills it.
  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  std::array<char, 16> chunk{};
  // Reads until the newline, as the number may come in pieces. It also ends after ten seconds
  // without data, at 16 characters, or at end of file: the parent's write end is closed by now, so
  // a server that dies ends the read.
  for (ssize_t got = 1; pid_ != 0 && got > 0 && number.find('\n') == std::string::npos && number.size() < 16;) {
    got = ::poll(&ready, 1, 10'000) == 1 ? ::read(fds[0], chunk.data(), chunk.size()) : 0;
    if (got > 0) number.append(chunk.data(), static_cast<std::size_t>(got));
  }
  if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
  ::close(fds[0]);
  // One reason is kept: a later missing tool replaces an earlier one, and a server that did not
  // start replaces both.
  for (const char* tool : {"xwd", "xdotool"}) {
    if (!OnPath(tool)) missing_ = std::string(tool) + " is not installed (scripts/deps installs it)";
  }
  if (display_.empty()) missing_ = "Xvfb could not be started (scripts/deps installs it)";
}

XServer::~XServer() {
  if (pid_ != 0) Stop(pid_);
}

// The exit status and error output are dropped, so a failed command shows just as short or empty
// output. The DISPLAY assignment reaches a simple command; in a pipeline it would reach the first
// part alone.
std::string XServer::Output(const std::string& command) const {
  std::string output;
  if (FILE* pipe = ::popen(("DISPLAY=" + display_ + " " + command + " 2>/dev/null").c_str(), "r")) {
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.append(buffer.data(), n);
    ::pclose(pipe);
  }
  return output;
}

// The arguments pass through the shell, so a caller must quote whatever the shell would change.
bool XServer::Xdotool(const std::string& arguments) const {
  const std::string command = "DISPLAY=" + display_ + " xdotool " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}
