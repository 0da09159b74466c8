/*
 * Runs the headless game as one child process per side and learns what each did from files in that
 * side's directory. Spawn writes the key script, forks and sends standard error to stderr.txt. The
 * host has to start first, because its start function polls that file for the port or room code
 * the guest needs. Finish reaps the process and then loads its status, errors and trace into the
 * side, so ReportedDelay has something to search only after Finish.
 */
#include "support/online_pair.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/game_fixture.h"

namespace {

std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Spawn(OnlineSide& side, std::vector<std::string> arguments, double until) {
  WriteGameFile(side.dir, "own.script", side.script);
  arguments.insert(arguments.end(), {"--dir", side.dir, "--script", side.dir + "/own.script", "--until",
                                     std::to_string(until), "--trace", side.dir + "/trace.txt"});
  arguments.insert(arguments.end(), side.extra.begin(), side.extra.end());
  const std::string errors = side.dir + "/stderr.txt";
  side.pid = ::fork();
  // The test returns here. What follows runs in the child alone and ends in execv or _exit, so the
  // child never goes back into the test's code.
  if (side.pid != 0) return;
  const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(err, 2);
  ::dup2(null, 1);
  ::dup2(null, 0);
  // execv wants writable strings and a null at the end. The pointers refer into program and
  // arguments, which must stay unchanged until the exec.
  std::vector<char*> argv;
  std::string program = GRAVLOK_HEADLESS_EXE;
  argv.push_back(program.data());
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

// What the side's first line matching the pattern names, waiting up to 10 s for it while
// the side runs; empty when none did.
std::string WaitToName(const OnlineSide& side, const std::regex& pattern) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end && !Ended(side)) {
    std::smatch found;
    const std::string errors = ReadText(side.dir + "/stderr.txt");
    if (std::regex_search(errors, found, pattern)) return found[1];
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

}  // namespace

int StartHost(OnlineSide& host, double until, int port) {
  Spawn(host, {"--host", std::to_string(port)}, until);
  // With port 0 the system picks the port, so the host's own message is the only source of the
  // number.
  const std::string named = WaitToName(host, std::regex("on port ([0-9]+)"));
  return named.empty() ? 0 : std::stoi(named);
}

std::string StartRelayHost(OnlineSide& host, const std::string& relay, double until) {
  Spawn(host, {"--relay", relay, "--host"}, until);
  return WaitToName(host, std::regex("Room ([A-Z0-9]{6})"));
}

void StartRelayGuest(OnlineSide& guest, const std::string& relay, const std::string& code, double until) {
  Spawn(guest, {"--relay", relay, "--join", code}, until);
}

void StartGuest(OnlineSide& guest, int port, double until) {
  Spawn(guest, {"--join", "127.0.0.1:" + std::to_string(port)}, until);
}

void Finish(OnlineSide& side, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int result = 0;
  rusage usage{};
  // wait4 gives 0 while the process runs. Unlike waitpid it also fills in the resource usage of
  // this one child, from which the peak memory below comes.
  while (::wait4(side.pid, &result, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(side.pid, SIGKILL);
      ::wait4(side.pid, &result, 0, &usage);
      // Overwrites the status of the kill, so that the test below skips the WIFEXITED decoding. A
      // process that died of a signal by itself ends up as -1 too.
      result = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  side.peakKb = usage.ru_maxrss;
  side.status = result != -1 && WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  side.errors = ReadText(side.dir + "/stderr.txt");
  std::istringstream lines(ReadText(side.dir + "/trace.txt"));
  side.trace.clear();
  for (std::string line; std::getline(lines, line);) side.trace.push_back(line);
}

bool Ended(const OnlineSide& side) {
  siginfo_t info{};
  // WNOWAIT leaves the ended process unreaped, so Finish can still collect its status and usage.
  // With WNOHANG, waitid also returns 0 when nothing has ended, but si_pid then stays 0, hence the
  // comparison.
  return ::waitid(P_PID, static_cast<id_t>(side.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == side.pid;
}

void PlayOnline(OnlineSide& host, OnlineSide& guest, double until, double seconds) {
  const int port = StartHost(host, until);
  if (port != 0) StartGuest(guest, port, until);
  // Each Finish has its own limit, so at the default of 60 a pair that hangs takes up to 120 s
  // here. The host is finished even when it named no port, so that it gets reaped.
  if (port != 0) Finish(guest, seconds);
  Finish(host, seconds);
}

int ReportedDelay(const OnlineSide& side) {
  std::smatch found;
  if (!std::regex_search(side.errors, found, std::regex("input delay ([0-9]+) frames"))) return 0;
  return std::stoi(found[1]);
}
