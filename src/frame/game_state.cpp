/*
 * Holds the one shared game object and turns a key binding into a comparable string.
 */
#include "frame/game_state.h"

GameState game{};

std::string BindingKey(int player, int action) {
  return std::string(1, game.KeyBindings[player][action]);
}
