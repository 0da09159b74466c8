#include "support/x_server.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "support/processes.h"

namespace fs = std::filesystem;

XServer::XServer() {
  for (int display = 70 + ::getpid() % 100; display < 400; display += 7) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(display) + "-lock")) continue;
    Child xvfb;
    xvfb.argv = {"Xvfb", ":" + std::to_string(display), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    const pid_t pid = Start(xvfb);
    if (pid == 0) return;
    for (int wait = 0; wait < 100 && !fs::exists(socket); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    int status = 0;
    if (fs::exists(socket) && !EndedWithin(pid, std::chrono::milliseconds(0), status)) {
      pid_ = pid;
      display_ = display;
      return;
    }
    Stop(pid);
  }
}

XServer::~XServer() {
  if (pid_ != 0) Stop(pid_);
}

bool XServer::Xdotool(const std::string& arguments) const {
  const std::string command = "DISPLAY=:" + std::to_string(display_) + " xdotool " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}
