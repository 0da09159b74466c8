#include "platform/net/key_owner.h"

#include "frame/game_state.h"

namespace platform::net {
namespace {

// The game compares keys lower-cased, as the bindings are kept.
bool IsPlayerOneKey(const std::string& key, int lastAction) {
  if (key.size() != 1) return false;
  char c = key[0];
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (int action = 1; action <= lastAction; ++action) {
    if (game.KeyBindings[1][action] == c) return true;
  }
  return false;
}

}  // namespace

bool KeyCounts(bool host, const std::string& key) {
  switch (game.playPhase) {
    case kPhaseChoosing: {
      // Space confirms player 1's tank, as Enter confirms player 2's.
      const bool playerOne = IsPlayerOneKey(key, 5) || key == " ";
      return host != playerOne;
    }
    case kPhaseFighting: return host != IsPlayerOneKey(key, kActions - 1);
    default: return host;
  }
}

}  // namespace platform::net
