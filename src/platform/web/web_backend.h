#pragma once
// The browser backend: the canvas shows the machine's picture, WebAudio plays
// the speaker's notes, the page's key events are the live keyboard, and the
// pacers hold virtual time to the page's clock by sleeping through Asyncify.

#include <map>
#include <string>
#include <vector>

#include "platform/common/held_keys.h"
#include "platform/common/machine.h"
#include "platform/common/wall_anchor.h"

namespace platform::web {

// Draws the picture on the page's canvas, 320 x 200, when it has changed.
class CanvasDisplay : public machine::Display {
 public:
  void Show(const Surface& video, const common::DacLevels& dac) override;

 private:
  std::vector<std::uint8_t> rgba_;  // the picture on the canvas
  std::vector<std::uint8_t> next_;  // the picture to show, kept to save its memory
  bool drawn_ = false;
};

// A square wave on the page's audio context, notes queued one after another.
class PageSpeaker : public machine::SoundOutput {
 public:
  void Play(int hertz, int soundingUnits, int silentUnits) override;
};

// Virtual time runs with the page's clock and slips when the game falls
// behind, as the window's does. The browser's timers fire no sooner than 4 ms, so waits shorter
// than that add up and the pacer sleeps once they reach it.
class PagePacer : public machine::Pacer, public common::LiveClock {
 public:
  PagePacer();
  void SleepUntil(machine::Time t) override;
  // The virtual time the page's clock shows now.
  machine::Time VirtualNow() const override;
  // Hands the page its turn until a key event arrives or the clock reaches t.
  void WaitForEvent(machine::Time t) override;

 private:
  common::WallAnchor anchor_;
  common::WallAnchor::Clock::time_point lastTurn_;  // when the page last had its turn
};

// For scripted runs: virtual time runs as fast as the game computes, and
// stands still at each given moment until the page lets it go on, so the
// canvas can be read there.
class PausingPacer : public machine::Pacer {
 public:
  explicit PausingPacer(std::vector<machine::Time> pauses);
  void SleepUntil(machine::Time t) override;

 private:
  std::vector<machine::Time> pauses_;  // in order
  std::size_t next_ = 0;
  double lastTurn_;
};

// The keyboard as the player presses it: keys pressed while the machine waits
// enter the buffer when that wait ends; held keys repeat on their own.
class PageKeys : public machine::KeySource {
 public:
  explicit PageKeys(PagePacer& pacer);
  ~PageKeys() override;
  void Collect(machine::Time time, std::vector<machine::TimedKey>& keys) override;
  machine::Time NextKeyTime(machine::Time after, machine::Time deadline) override;

  // A KeyboardEvent; true when the game takes it, so the browser does nothing with it.
  bool KeyDown(const std::string& key, const std::string& code, bool repeat);
  void KeyUp(const std::string& code);
  // The page lost the focus: it will see no releases, so nothing stays held.
  void ReleaseAll();

 private:
  int CodeNumber(const std::string& code);
  PagePacer& pacer_;
  common::HeldKeys held_;
  std::map<std::string, int> codes_;  // a number for each physical key seen
};

}  // namespace platform::web
