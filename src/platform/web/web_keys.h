#pragma once
// The game's key strings for the browser's KeyboardEvents.

#include <string>

namespace platform::web {

// The key string for a KeyboardEvent's key and code ("ArrowLeft" gives NUL + 'K');
// empty when the game has no such key. The keypad goes by code, so it gives
// its digits and signs whatever the state of Num Lock.
std::string GameKey(const std::string& key, const std::string& code);

}  // namespace platform::web
