/*
 * Runs an online session from the connection to the closing report. Start settles the terms with
 * the other side and must succeed before Apply, which uses those terms and the open link. Apply
 * puts the lockstep between the game and its keys, watcher and pacer, and Finish lets it catch up
 * with the other side before printing the figures. The lockstep keeps references to the link, the
 * first key source and the view, so these must live as long as it is in use.
 */
#include "platform/net/online.h"

#include <cstdio>
#include <iostream>
#include <optional>

#include "platform/common/game_files.h"
#include "platform/common/replay.h"
#include "platform/net/connect.h"
#include "platform/net/handshake.h"
#include "platform/net/shared_setup.h"

namespace platform::net {

struct Session::Agreed {
  bool host = false;
  Welcome welcome;
  // Filled in by the host's handshake alone; on the guest it stays 0.
  double roundTripMs = 0;
  std::string recordFile;
};

Session::Session() = default;
// Defined here because destroying the owned Agreed needs its complete type.
Session::~Session() = default;

bool Session::Start(const OnlineOptions& online, double clock, ConnectWait& wait, std::string& error) {
  agreed_ = std::make_unique<Agreed>();
  agreed_->host = online.role == OnlineOptions::Role::Host;
  // The host's settings are checked before connecting, so a bad file ends the start without
  // waiting for a guest.
  if (agreed_->host) {
    agreed_->welcome.clock = clock;
    agreed_->welcome.setup = WithComputerOff(common::ReadGameFile("setup.dat", kMaxSharedSetupBytes));
    if (agreed_->welcome.setup && agreed_->welcome.setup->size() > kMaxSharedSetupBytes) {
      error = "setup.dat is too large to share";
      return false;
    }
    if (!SettingsReadable(agreed_->welcome.setup)) {
      error = "setup.dat is missing or not valid, so it cannot be shared";
      return false;
    }
  }
  link_ = Connect(online, wait, error);
  if (!link_) return false;
  Hello hello;
  hello.build = common::BuildVersion();
  if (online.compareData) hello.data = common::DataHash();
  bool started = false;
  if (agreed_->host) {
    started = HostHandshake(*link_, hello, agreed_->welcome, agreed_->roundTripMs, error);
  } else {
    started = GuestHandshake(*link_, hello, agreed_->welcome, error);
    // Both games would stop at their first step on settings they cannot read.
    if (started && !SettingsReadable(agreed_->welcome.setup)) {
      error = "The host's settings are not valid";
      started = false;
    }
  }
  if (!started) {
    link_->Close(1000);
    return false;
  }
  std::cerr << "Playing online as the " << (agreed_->host ? "host (player 2, the right tank)" : "guest (player 1, the left tank)")
            << ", input delay " << agreed_->welcome.delayFrames << " frames";
  if (agreed_->host) std::fprintf(stderr, " for a round trip of %.1f ms", agreed_->roundTripMs);
  std::cerr << std::endl;
  return true;
}

void Session::Apply(machine::Options& options, machine::Parts& parts, StallView& view) {
  options.clock = agreed_->welcome.clock;
  // Both play the host's setup.dat, as the game would read it from the disk;
  // neither side's own file is written by a session.
  options.holdSetup = true;
  options.setup = agreed_->welcome.setup;
  // Every session is recorded, so one that falls out of step can be examined.
  if (options.recordFile.empty()) options.recordFile = common::UserDir() + "/last-online.replay";
  agreed_->recordFile = options.recordFile;
  // The lockstep must take the original key source before parts.keys is replaced, or it would read
  // its keys from itself.
  lockstep_ = std::make_unique<Lockstep>(*link_, *parts.keys, agreed_->host, agreed_->welcome.delayFrames, view);
  parts.keys = lockstep_.get();
  parts.watcher = lockstep_.get();
  // A run without a pacer leaves the lockstep without one too, and it then counts a stall from the
  // start of the wait.
  if (parts.pacer != nullptr) {
    lockstep_->PaceWith(parts.pacer);
    parts.pacer = lockstep_.get();
  }
}

int Session::Finish(int status) {
  if (!lockstep_) return status;
  // The status can change here: a last picture hash that differs turns it into kOutOfStepStatus.
  status = lockstep_->Finish(status);
  const LockstepFigures figures = lockstep_->Figures();
  // The floor of one millisecond keeps the rates finite when play never began; 120000 bytes in 60
  // s print as 2000 bytes/s.
  const double seconds = std::max(figures.seconds, 1e-3);
  std::fprintf(stderr, "Online: %ld stalls, %.2f s stalled in %.1f s; sent %.0f bytes/s, %.1f packets/s\n",
               figures.stalls, figures.stalledSeconds, figures.seconds,
               static_cast<double>(link_->Figures().bytesSent) / seconds,
               static_cast<double>(link_->Figures().packetsSent) / seconds);
  if (status == kOutOfStepStatus) std::cerr << "The session is recorded in " << agreed_->recordFile << "\n";
  return status;
}

std::string Session::EndMessage() const { return lockstep_ ? lockstep_->EndMessage() : std::string(); }

// Converts the agreed delay from frames of 1/35 s to virtual time, so 7 frames give a fifth of a
// second; 0 before Start.
machine::Time Session::KeyDelay() const {
  return agreed_ ? agreed_->welcome.delayFrames * machine::kUnitsPerSecond / 35 : 0;
}

// The time allowed runs from construction, not from the first call, and is cut to whole
// milliseconds.
ConsoleWait::ConsoleWait(double seconds)
    : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000))) {}

// Prints a message only when it differs from the last, since the calls come many times a second.
bool ConsoleWait::KeepWaiting(const std::string& message) {
  if (message != shown_) std::cerr << message << std::endl;
  shown_ = message;
  return std::chrono::steady_clock::now() < end_;
}

void ConsoleStallView::Waiting(bool on) {
  if (on) std::cerr << "Waiting for the other player" << std::endl;
}

}  // namespace platform::net
