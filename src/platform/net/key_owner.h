#pragma once
// Whose keys count where, when each player has a keyboard of their own: the
// host plays player 2 and runs the menus, the guest plays player 1.

#include <string>

namespace platform::net {

// True when the key, pressed on the host's or the guest's keyboard, may enter the game on the screen now running.
bool KeyCounts(bool host, const std::string& key);

// True when a key from that side could count on some screen: anything from
// the host, only player 1's bindings and Space from the guest.
bool MaySend(bool host, const std::string& key);

}  // namespace platform::net
