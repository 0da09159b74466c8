#pragma once
// Online play in the page: the wait for the other player, "Waiting for the
// other player" over the canvas while its keys are late, and the session's
// ending over its last picture, as the window shows them.

#include <cstddef>
#include <deque>
#include <streambuf>
#include <string>

#include "platform/net/lockstep.h"
#include "platform/net/online.h"
#include "platform/net/online_options.h"
#include "platform/net/transport.h"
#include "platform/web/web_backend.h"

namespace platform::web {

// Shows each message on a black canvas and in the page; the page's Cancel gives up.
class PageConnectWait : public net::ConnectWait {
 public:
  explicit PageConnectWait(CanvasDisplay& canvas) : canvas_(canvas) {}
  bool KeepWaiting(const std::string& message) override;

 private:
  CanvasDisplay& canvas_;
  std::string shown_;
};

// The canvas during a session: it can lay a message over the last picture.
class OnlineCanvas : public machine::Display, public net::StallView {
 public:
  explicit OnlineCanvas(CanvasDisplay& canvas) : canvas_(canvas) {}
  void Show(const Surface& video, const common::DacLevels& dac) override;
  void Waiting(bool on) override;
  // Receive already hands the page its turn while the lockstep waits.
  void Idle() override {}
  void ShowOver(const std::string& message);

 private:
  CanvasDisplay& canvas_;
  Surface video_{};
  common::DacLevels dac_{};
};

// Standard error as before, with its last lines kept: how a session ended is said there.
class ErrorLines : public std::streambuf {
 public:
  ErrorLines();
  ~ErrorLines() override;
  long Count() const { return count_; }
  // The line numbered from 0 in the order written, or empty when no longer kept.
  std::string Line(long number) const;

 protected:
  int overflow(int c) override;
  int sync() override;

 private:
  std::streambuf* forward_;
  std::deque<std::string> kept_;
  std::string current_;
  long count_ = 0;
};

// An online session in the page, from the wait for the other player to its
// ending over the canvas; the page's panel is told each step.
class PageSession {
 public:
  explicit PageSession(CanvasDisplay& display) : canvas_(display), wait_(display) {}
  // Connects and agrees on the start; false, said on the canvas and in the page,
  // when it cannot or the options were already refused (optionError).
  bool Start(const net::OnlineOptions& online, double clock, const std::string& optionError);
  // Sets the run up to play the session on this canvas.
  void Apply(machine::Options& options, machine::Parts& parts);
  // After the run: the session's status, with why it ended shown over the last picture.
  int Finish(int played);

 private:
  ErrorLines errors_;
  OnlineCanvas canvas_;
  PageConnectWait wait_;
  net::Session session_;
};

}  // namespace platform::web
