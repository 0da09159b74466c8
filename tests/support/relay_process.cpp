/*
 * Runs a relay on a loopback port the system picks, learns the port by polling the file its
 * standard error goes to, and later ends it with SIGTERM. The RelayProcess carries the pid and
 * port between the calls. A relay with a pid but port 0 did not announce itself in time and still
 * needs StopRelay.
 */
#include "support/relay_process.h"

#include <chrono>
#include <csignal>
#include <regex>
#include <sstream>
#include <thread>

#include <sys/wait.h>

#include "support/processes.h"

RelayProcess StartRelay(const std::string& dir, const std::vector<std::string>& options) {
  RelayProcess relay;
  Child child;
  child.argv = {GRAVLOK_RELAY_EXE, "--port", "0", "--bind", "127.0.0.1"};
  child.argv.insert(child.argv.end(), options.begin(), options.end());
  child.err = relay.errors = dir + "/relay-stderr.txt";
  relay.pid = Start(child);
  const std::regex listening("Relay listening on 127\\.0\\.0\\.1 port ([0-9]+)");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (relay.pid != 0 && std::chrono::steady_clock::now() < end) {
    std::smatch found;
    const std::string text = FileText(relay.errors);
    if (std::regex_search(text, found, listening)) {
      relay.port = std::stoi(found[1]);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return relay;
}

int StopRelay(RelayProcess& relay) {
  if (relay.pid == 0) return -1;
  ::kill(relay.pid, SIGTERM);
  int status = 0;
  const bool ended = EndedWithin(relay.pid, std::chrono::seconds(10), status);
  if (!ended) Stop(relay.pid);
  // The process has been reaped by now, so clearing the pid makes a second call return -1 instead
  // of signalling a number that may be reused.
  relay.pid = 0;
  return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long RelayMemoryKiB(const RelayProcess& relay) {
  std::istringstream status(FileText("/proc/" + std::to_string(relay.pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    // For "VmRSS:   5120 kB" the label's 6 characters are cut off, and stol skips the blanks and
    // stops at the unit, giving 5120.
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}
