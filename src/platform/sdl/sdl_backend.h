#pragma once
// The SDL2 backend: a window that shows the machine's picture, a speaker on
// the sound device, the live keyboard as a key source, and a pacer that holds
// virtual time to the wall clock. All of it is thin: the machine is common.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/common/held_keys.h"
#include "platform/common/key_table.h"
#include "platform/common/machine.h"
#include "platform/common/wall_anchor.h"
#include "platform/sdl/sdl_display.h"

namespace platform::sdl {

// Opens the window as the command line asks, the sound and the pads; false with a message when there is no display.
bool Start(const CommandLine& line);
void Stop();

// Without a device the game runs silent.
void OpenSound();
void CloseSound();
void PlayTone(int hertz, int soundingUnits, int silentUnits);

// Handles one event: window changes, the end, and keys for the live keyboard when there is one.
void HandleEvent(const SDL_Event& event);

// What a key means to the game, before Num Lock has its say; none for a key that gives text.
std::optional<common::Key> WindowKey(const SDL_Keysym& keysym);

class LiveKeys;
// Where key events go; none for a replay, whose keys come from its file.
void UseLiveKeys(LiveKeys* keys);

// Virtual time runs with the wall clock; when the game falls behind, it slips
// rather than racing to catch up, so a late frame never brings a burst.
class WallPacer : public machine::Pacer, public common::LiveClock {
 public:
  void SleepUntil(machine::Time t) override;
  // The virtual time the wall clock shows now.
  machine::Time VirtualNow() const override;
  // Waits on the event queue, handling what comes, until something arrives or the wall reaches t.
  void WaitForEvent(machine::Time t) override;

 private:
  common::WallAnchor anchor_;
};

// The keyboard as the player presses it. Keys pressed while the machine waits
// enter the buffer when that wait ends; held keys repeat on their own.
class LiveKeys : public machine::KeySource {
 public:
  explicit LiveKeys(WallPacer& pacer) : pacer_(pacer) {}
  void Collect(machine::Time time, std::vector<machine::TimedKey>& keys) override;
  machine::Time NextKeyTime(machine::Time after, machine::Time deadline) override;
  void HandleKeyEvent(const SDL_Event& event);
  void HandleGamepadEvent(const SDL_Event& event);
  // Milliseconds from each press to now, for the presses whose keys had entered
  // the game by virtual time `entered`: called when a picture has been shown, they tell key to screen.
  std::vector<double> TakeKeyToScreenTimes(machine::Time entered);

 private:
  void Press(int code, const std::string& key);

  WallPacer& pacer_;
  common::HeldKeys held_;
  std::vector<std::string> heldPadKeys_;  // the pad directions held at the last pad event
  std::vector<std::chrono::steady_clock::time_point> pressedAt_;  // presses not yet in the buffer
  // Presses taken from the keyboard at a virtual time, not yet on screen.
  std::vector<std::pair<machine::Time, std::chrono::steady_clock::time_point>> enteredAt_;
  SDL_Scancode awaitingText_ = SDL_SCANCODE_UNKNOWN;  // a key down whose character is still to come
};

}  // namespace platform::sdl
