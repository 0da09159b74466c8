/*
 * Lets the platform ask about the running game without seeing its state directly. The answers are
 * worked out from the global game on each call, so nothing is cached and a change shows at once.
 * GameStateView hands out one const object for the whole run.
 */
#include "frame/platform_view.h"

#include "frame/game_state.h"
#include "frame/keyboard.h"
#include "media/adapter_font.h"

namespace {

class StateView : public platform::GameView {
 public:
  platform::PlayPhase Phase() const override {
    switch (game.playPhase) {
      case kPhaseChoosing: return platform::PlayPhase::Choosing;
      case kPhaseFighting: return platform::PlayPhase::Fighting;
      case kPhasePaused: return platform::PlayPhase::Paused;
      default: return platform::PlayPhase::Menus;
    }
  }
  std::string Binding(int player, int action) const override { return BindingKey(player, action); }
  // Empty and extended keys are not one character long, so they match nothing. Actions count from
  // 1, and lastAction itself is tested too.
  bool BoundTo(int player, const std::string& key, int lastAction) const override {
    if (key.size() != 1) return false;
    const char c = LowerCaseKey(key)[0];
    for (int action = 1; action <= lastAction; ++action) {
      if (game.KeyBindings[player][action] == c) return true;
    }
    return false;
  }
  bool ComputerPlays() const override { return game.cpuLevel > 0; }
  const std::array<std::uint8_t, 8>& Glyph(unsigned char code) const override { return AdapterFontGlyph(code); }
};

}  // namespace

const platform::GameView& GameStateView() {
  static const StateView view;
  return view;
}
