/*
 * Turns raw key strings into the form the players' bindings use: lower-cased first, then replaced
 * through a table of keypad keys and Enter. ReadKey leaves the result in game.currentKey, empty
 * when no key was waiting.
 */
#include "frame/keyboard.h"

#include "frame/game_state.h"
#include "platform/platform.h"

namespace {

using namespace std::string_literals;

struct KeyMapping {
  std::string key;
  std::string becomes;
};

// The s suffix keeps the leading NUL, at which a plain literal would end. The scan-code letters
// are lower case because LowerCaseKey changes them too: left arrow, NUL and K, gets here as NUL
// and k.
const KeyMapping kKeyMappings[] = {
    {"\0k"s, "4"}, {"\0m"s, "6"}, {"\0h"s, "8"}, {"\0p"s, "2"}, {"\0i"s, "9"}, {"\0g"s, "7"},
    {"\0q"s, "3"}, {"\0o"s, "1"}, {"\0r"s, "0"}, {"\0s"s, "."}, {"\r", " "},
};

}  // namespace

std::string LowerCaseKey(std::string key) {
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

std::string PollKeyLowered() { return LowerCaseKey(platform::PollKey()); }

std::string WaitKeyLowered() { return LowerCaseKey(platform::WaitKey()); }

std::string PlayerKey(const std::string& key) {
  for (const KeyMapping& mapping : kKeyMappings) {
    if (key == mapping.key) return mapping.becomes;
  }
  return key;
}

void ReadKey() {
  game.currentKey = PlayerKey(PollKeyLowered());
  // Drops the other waiting keys, so repeats of a held key do not pile up.
  while (!platform::PollKey().empty()) {
  }
}

// Returns only after a pass that finds both the queue and currentKey empty.
void FlushKeyboard() {
  for (;;) {
    bool polledKey = !platform::PollKey().empty();
    if (!polledKey && game.currentKey.empty()) return;
    game.currentKey.clear();
  }
}
