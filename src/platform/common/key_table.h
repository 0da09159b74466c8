#pragma once
// The keys that give no character of their own, as the game gets them. The
// window, the page and the pads name their keys their own way and map them
// onto these, so one key gives one key string in every backend.

#include <string>

namespace platform::common {

enum class Key {
  Enter, Escape, Backspace, Tab,
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Pad0, Pad1, Pad2, Pad3, Pad4, Pad5, Pad6, Pad7, Pad8, Pad9,
  PadPeriod, PadMinus, PadPlus, PadMultiply, PadDivide, PadEnter,
};

// Saves the picture on view where a backend can; the game never sees it.
inline constexpr Key kScreenshotKey = Key::F12;

// The key string: one character, or NUL and the scan code. As on the PC
// keyboard, the keypad gives its digits with Num Lock on and its cursor and
// editing keys with it off; the game's bindings take both. Empty for the
// screenshot key.
std::string GameKey(Key key, bool numLock);

}  // namespace platform::common
