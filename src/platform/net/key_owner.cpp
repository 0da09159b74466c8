#include "platform/net/key_owner.h"

#include "frame/game_state.h"
#include "frame/keyboard.h"

namespace platform::net {
namespace {

// The game compares keys lower-cased, as the bindings are kept.
bool IsPlayerOneKey(const std::string& key, int lastAction) {
  if (key.size() != 1) return false;
  const char c = LowerCaseKey(key)[0];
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
