#pragma once
// A virtual X server of the test's own, for the tests of the real window.

#include <string>

#include <sys/types.h>

class XServer {
 public:
  // Starts Xvfb on a free display; Running() tells whether it came up.
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Running() const { return pid_ != 0; }
  // "DISPLAY=:N", for a child's environment.
  std::string DisplayVariable() const { return "DISPLAY=:" + std::to_string(display_); }
  // Runs xdotool with the given arguments on this display; true when it succeeded.
  bool Xdotool(const std::string& arguments) const;

 private:
  pid_t pid_ = 0;
  int display_ = 0;
};
