#pragma once
// Child processes for the tests that drive the real executables: started
// without a shell, bounded in time, and never left running.

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

struct Child {
  std::vector<std::string> argv;      // the program and its arguments
  std::vector<std::string> env;       // NAME=VALUE set over the test's own; a bare NAME removes it
  std::string cwd = "/";              // where it starts
  std::string out = "/dev/null";      // where standard output goes
  std::string err = "/dev/null";      // where standard error goes
};

// Starts the child; 0 when it could not be started.
pid_t Start(const Child& child);
// Waits up to the limit for the child to end; true with its wait status when it did.
bool EndedWithin(pid_t pid, std::chrono::milliseconds limit, int& status);
// Ends the child at once and reaps it.
void Stop(pid_t pid);
// Runs the child to its end within the limit (killed past it); its exit status, or -1.
int RunToEnd(const Child& child, std::chrono::milliseconds limit);

// The text of a file, empty when it is missing.
std::string FileText(const std::string& path);
