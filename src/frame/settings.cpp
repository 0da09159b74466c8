/*
 * Stores the key bindings and option values as plain text and reads them back. The file carries no
 * names or version, so meaning rests on position alone: player 1's bindings, player 2's, then
 * three pairs of numbers. ReadSettings and WriteSettings must therefore change together, item for
 * item.
 */
#include "frame/settings.h"

#include <cstdint>
#include <string>
#include <vector>

#include "frame/fatal_error.h"
#include "frame/game_state.h"
#include "frame/item_reader.h"
#include "platform/platform.h"

namespace {

constexpr const char* kSettingsFile = "setup.dat";

void AppendLine(std::vector<std::uint8_t>& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back('\r');
  bytes.push_back('\n');
}

// Values of 50 and 45 give 50,45, which ReadSettings takes back as two separate integers.
std::string IntegerPair(std::int16_t first, std::int16_t second) {
  return std::to_string(first) + "," + std::to_string(second);
}

}  // namespace

void ReadSettings() {
  TextItems items(kSettingsFile);
  for (int player = 1; player <= 2; ++player) {
    for (int action = 1; action < kActions; ++action) {
      std::string key = items.ReadString();
      // An empty item becomes a space and a longer one keeps its first character, so a binding is
      // one character whatever the file holds.
      game.KeyBindings[player][action] = key.empty() ? ' ' : key[0];
    }
  }
  game.specialsPerMatch = items.ReadInteger();
  game.cpuLevel = items.ReadInteger();
  game.players[1].maxHealth = items.ReadInteger();
  game.players[2].maxHealth = items.ReadInteger();
  game.players[1].moveStep = items.ReadInteger();
  game.players[2].moveStep = items.ReadInteger();
}

void WriteSettings() {
  std::vector<std::uint8_t> bytes;
  for (int player = 1; player <= 2; ++player) {
    for (int action = 1; action < kActions; ++action) {
      char key = game.KeyBindings[player][action];
      // A quote inside the quotes would end the item early and stop the next start.
      if (key == '"') key = ' ';
      AppendLine(bytes, std::string("\"") + key + "\"");
    }
  }
  AppendLine(bytes, IntegerPair(game.specialsPerMatch, game.cpuLevel));
  AppendLine(bytes, IntegerPair(game.players[1].maxHealth, game.players[2].maxHealth));
  AppendLine(bytes, IntegerPair(game.players[1].moveStep, game.players[2].moveStep));
  // The text is complete in memory before the single write.
  if (!platform::WriteFile(kSettingsFile, bytes)) FatalError(kDeviceIoError, kSettingsFile);
}
