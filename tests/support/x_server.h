#pragma once
// A virtual X server of the test's own, for the tests of the real window.

#include <string>

#include <sys/types.h>

class XServer {
 public:
  // Starts Xvfb on a display it picks itself; Missing() says what kept it or its tools from working.
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // Empty when the server runs and xdotool and xwd are at hand; else what is missing.
  const std::string& Missing() const { return missing_; }
  // ":N", and "DISPLAY=:N" for a child's environment.
  const std::string& Display() const { return display_; }
  std::string DisplayVariable() const { return "DISPLAY=" + display_; }
  // The standard output of a command (our own, from the test) run on this display.
  std::string Output(const std::string& command) const;
  // Runs xdotool with the given arguments on this display; true when it succeeded.
  bool Xdotool(const std::string& arguments) const;

 private:
  pid_t pid_ = 0;
  std::string display_;
  std::string missing_;
};
