#pragma once
// Whose keys count where, when each player has a keyboard of their own: the
// host plays player 2 and runs the menus, the guest plays player 1.

#include <string>

namespace platform::net {

// True when the key, pressed on this side's keyboard, may enter the game on the screen now running.
bool KeyCounts(bool host, const std::string& key);

}  // namespace platform::net
