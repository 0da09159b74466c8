#pragma once
// Online play in the window: the wait for the other player to connect, and
// "Waiting for the other player" over the picture while its keys are late.

#include <string>

#include "platform/common/machine.h"
#include "platform/net/transport.h"
#include "platform/net/lockstep.h"
#include "platform/sdl/sdl_backend.h"

namespace platform::sdl {

// Shows the message on a black screen and on standard error; Escape or closing the window gives up.
class WindowConnectWait : public net::ConnectWait {
 public:
  bool KeepWaiting(const std::string& message) override;

 private:
  std::string shown_;
};

// The window's display, which can lay the stall message over the picture.
class OnlineDisplay : public machine::Display, public net::StallView {
 public:
  explicit OnlineDisplay(WallPacer& pacer) : pacer_(pacer) {}
  void Show(const Surface& video, const common::DacLevels& dac) override;
  void Waiting(bool on) override;
  void Idle() override;

 private:
  WallPacer& pacer_;
  const Surface* video_ = nullptr;
  const common::DacLevels* dac_ = nullptr;
};

}  // namespace platform::sdl
