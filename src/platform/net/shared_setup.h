#pragma once
// The setup.dat both games of a session play with: the host's, with the computer off.

#include <optional>

#include "platform/net/wire.h"

namespace platform::net {

// The host's setup.dat with its computer level item set to 0; a file too short
// to have that item stays as it is, for the game to judge as it judges a file on disk.
std::optional<Bytes> WithComputerOff(const std::optional<Bytes>& setup);

// True when the file holds the sixteen bindings and six whole numbers of
// 16 bits the game reads at start-up: one that does not would stop both games.
bool SettingsReadable(const std::optional<Bytes>& setup);

}  // namespace platform::net
