/*
 * Checks that GameKey turns a browser event's key and code into the string the game reads, with
 * the code deciding for keypad digits and the key for printable characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/web/web_keys.h"

namespace {

// Built from a counted string because a plain literal that begins with a zero byte would be taken
// as empty.
std::string Extended(char scanCode) { return std::string(1, '\0') + scanCode; }

}  // namespace

TEST(WebKeys, KeyboardEventsGiveTheGameKeys) {
  struct KeyCase {
    const char* key;
    const char* code;
    // As a std::string it compares by length too, so a zero byte plus scan code stays distinct
    // from "", the answer for unmapped keys.
    std::string gameKey;
  };
  const KeyCase cases[] = {
      {"a", "KeyA", "a"},
      {"A", "KeyA", "A"},
      {" ", "Space", " "},
      {"\"", "Quote", "\""},
      {"Enter", "Enter", "\r"},
      {"Escape", "Escape", "\x1b"},
      {"Backspace", "Backspace", "\b"},
      {"Tab", "Tab", "\t"},
      {"ArrowLeft", "ArrowLeft", Extended('K')},
      {"ArrowDown", "ArrowDown", Extended('P')},
      {"PageDown", "PageDown", Extended('Q')},
      {"Delete", "Delete", Extended('S')},
      {"F1", "F1", Extended(59)},
      {"F10", "F10", Extended(68)},
      {"F12", "F12", Extended(static_cast<char>(134))},
      // The keypad by its code: the same digit with Num Lock on ("4") or off ("ArrowLeft").
      {"4", "Numpad4", "4"},
      {"ArrowLeft", "Numpad4", "4"},
      {"Insert", "Numpad0", "0"},
      {"Clear", "Numpad5", "5"},
      {"-", "NumpadSubtract", "-"},
      {"Enter", "NumpadEnter", "\r"},
      // Keys the game has no string for.
      {"Shift", "ShiftLeft", ""},
      {"é", "Quote", ""},
      {"Dead", "BracketLeft", ""},
      {"Unidentified", "", ""},
  };
  for (const KeyCase& c : cases) {
    // "ArrowLeft" appears with two different answers, so a failure has to name the code as well.
    SCOPED_TRACE(std::string(c.key) + " / " + c.code);
    EXPECT_EQ(platform::web::GameKey(c.key, c.code), c.gameKey);
  }
}
