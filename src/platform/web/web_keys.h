#pragma once
// The game's key strings for the browser's KeyboardEvents.

#include <string>

namespace platform::web {

// The key string for a KeyboardEvent's key and code ("ArrowLeft" gives NUL + 'K');
// empty when the game has no such key. The keypad goes by code, and the browser's
// key tells whether Num Lock was on ("4") or off ("ArrowLeft"), as the window does.
std::string GameKey(const std::string& key, const std::string& code);

}  // namespace platform::web
