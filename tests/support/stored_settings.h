/*
 * Copies the settings between a flat value that compares with == and the live game state, in both
 * directions. Store and Stored walk the same order, so what one writes the other reads back equal.
 */
#pragma once
// The 22 values setup.dat carries, as they stand in the game state.

#include <string>
#include <vector>

#include "frame/game_state.h"

struct Settings {
  std::string bindings;     // player 1's actions 1..8, then player 2's
  std::vector<int> values;  // specialsPerMatch, cpuLevel, both maxHealth, both moveStep

  bool operator==(const Settings&) const = default;
};

// Needs 16 characters of bindings and six values; neither length is checked. Each value is cut to
// 16 bits.
inline void Store(const Settings& settings) {
  // Both indexes in the game start at 1: i = 11 lands in KeyBindings[2][4], player 2's fourth
  // action.
  for (int i = 0; i < 16; ++i) game.KeyBindings[1 + i / 8][1 + i % 8] = settings.bindings[static_cast<std::size_t>(i)];
  game.specialsPerMatch = static_cast<std::int16_t>(settings.values[0]);
  game.cpuLevel = static_cast<std::int16_t>(settings.values[1]);
  game.players[1].maxHealth = static_cast<std::int16_t>(settings.values[2]);
  game.players[2].maxHealth = static_cast<std::int16_t>(settings.values[3]);
  game.players[1].moveStep = static_cast<std::int16_t>(settings.values[4]);
  game.players[2].moveStep = static_cast<std::int16_t>(settings.values[5]);
}

inline Settings Stored() {
  Settings settings;
  for (int i = 0; i < 16; ++i) settings.bindings += game.KeyBindings[1 + i / 8][1 + i % 8];
  settings.values = {game.specialsPerMatch,      game.cpuLevel,
                     game.players[1].maxHealth, game.players[2].maxHealth,
                     game.players[1].moveStep,  game.players[2].moveStep};
  return settings;
}
