#include "platform/net/key_owner.h"

#include "platform/platform.h"

namespace platform::net {
namespace {

constexpr int kPlayerOne = 1;
constexpr int kChoosingActions = 5;  // moving and Shoot pick a tank and a special
constexpr int kFightingActions = 8;
// Space confirms player 1's tank, as Enter confirms player 2's.
constexpr const char* kPlayerOneConfirm = " ";

}  // namespace

bool KeyCounts(bool host, const std::string& key) {
  switch (Game().Phase()) {
    case PlayPhase::Choosing: {
      const bool playerOne = Game().BoundTo(kPlayerOne, key, kChoosingActions) || key == kPlayerOneConfirm;
      return host != playerOne;
    }
    case PlayPhase::Fighting: return host != Game().BoundTo(kPlayerOne, key, kFightingActions);
    default: return host;
  }
}

bool MaySend(bool host, const std::string& key) {
  return host || Game().BoundTo(kPlayerOne, key, kFightingActions) || key == kPlayerOneConfirm;
}

}  // namespace platform::net
