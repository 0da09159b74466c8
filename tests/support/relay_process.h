#pragma once
// A gravlok-relay of the test's own, on a free loopback port.

#include <string>
#include <vector>

#include <sys/types.h>

struct RelayProcess {
  pid_t pid = 0;
  int port = 0;         // 0: it never said it listens
  std::string errors;   // the file its standard error goes to
  std::string Url() const { return "ws://127.0.0.1:" + std::to_string(port); }
};

// Starts the relay in dir, with more options, and waits (10 s at most) until it listens.
RelayProcess StartRelay(const std::string& dir, const std::vector<std::string>& options = {});
// Asks it to stop (SIGTERM) and waits for its end, killing it past 10 s; its exit status, -1 when killed.
int StopRelay(RelayProcess& relay);
// Its resident memory in KiB, from the kernel; 0 when unknown.
long RelayMemoryKiB(const RelayProcess& relay);
