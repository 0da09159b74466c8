#pragma once
// Online play in the window: the wait for the other player to connect,
// "Waiting for the other player" over the picture while its keys are late,
// and why a session ended, before the window closes.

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
  bool GaveUp() const { return gaveUp_; }

 private:
  std::string shown_;
  bool gaveUp_ = false;
};

// The message over the picture (or a black screen) for a few seconds, or until a key or the window's close.
void ShowEnding(const std::string& message, const Surface* video = nullptr, const common::DacLevels* dac = nullptr);

// The window's display, which can lay a message over the picture it shows.
class OnlineDisplay : public machine::Display, public net::StallView {
 public:
  OnlineDisplay(WallPacer& pacer, machine::Display& window) : pacer_(pacer), window_(window) {}
  void Show(const Surface& video, const common::DacLevels& dac) override;
  void Waiting(bool on) override;
  void Idle() override;
  // The ending over the last picture shown.
  void ShowEnding(const std::string& message) { sdl::ShowEnding(message, video_, dac_); }

 private:
  WallPacer& pacer_;
  machine::Display& window_;
  const Surface* video_ = nullptr;
  const common::DacLevels* dac_ = nullptr;
};

}  // namespace platform::sdl
