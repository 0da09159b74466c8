/*
 * Sends the same key presses through the window's SDL keyboard and through the web page's key
 * function, and expects the same game string from both. A KeyCase describes one press as each side
 * sees it, with the string the game should get. The window side needs a whole sequence of events,
 * which WindowGives plays and collects; the page side is a single call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "platform/web/web_keys.h"
#include "sdl/key_events.h"

namespace {

using platform::machine::TimedKey;

// Two characters, a zero and the scan code. The zero is built by count, because the literal "\0"
// would be read as an empty string. 'K' is scan code 75, the left arrow.
std::string Extended(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

struct KeyCase {
  // The window's key event, and the text the window system sends after it (none: nullptr).
  SDL_Scancode scancode;
  // The mod field carries Shift or Num Lock, and for the keypad Num Lock decides between a digit
  // and a cursor key.
  SDL_Keycode sym;
  Uint16 mod;
  const char* text;
  // The page's KeyboardEvent.
  const char* key;
  // The page gives the key's meaning in key and its place on the keyboard in code. Both are
  // needed: the left arrow and keypad 4 without Num Lock share the key ArrowLeft.
  const char* code;
  // Empty when neither side may give the game anything.
  std::string gameKey;
};

// What the window's keyboard puts into the buffer for one press and release, joined by "|".
std::string WindowGives(const KeyCase& c) {
  // Declared before the keys that are built on it, so it is destroyed after them.
  platform::sdl::WallPacer pacer;
  platform::sdl::LiveKeys keys(pacer);
  keys.HandleKeyEvent(KeyEvent(SDL_KEYDOWN, c.scancode, c.sym, c.mod));
  // The text goes between press and release, where the window system sends it. Letters depend on
  // it for their case: the A key has the same sym with and without Shift.
  if (c.text != nullptr) keys.HandleKeyEvent(TextEvent(c.text));
  keys.HandleKeyEvent(KeyEvent(SDL_KEYUP, c.scancode, c.sym, c.mod));
  std::vector<TimedKey> entered;
  // One thirty-fifth of a second in the machine's time units.
  keys.Collect(platform::machine::kUnitsPerSecond / 35, entered);
  std::string gives;
  // The bar goes in only from the second key on. If the keypad's own character and the text after
  // it were both taken, the result would be "4|4" and would not match "4".
  for (const TimedKey& key : entered) gives += (gives.empty() ? "" : "|") + key.key;
  return gives;
}

TEST(KeyTable, TheWindowAndThePageGiveTheSameKeyStrings) {
  // Keypad 5 keeps its digit without Num Lock, as it has no cursor key. The last rows give
  // nothing: a bare Shift, an accented letter that arrives as two UTF-8 bytes, and a dead key.
  const KeyCase cases[] = {
      {SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "a", "a", "KeyA", "a"},
      {SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, "A", "A", "KeyA", "A"},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, " ", " ", "Space", " "},
      {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, KMOD_LSHIFT, "\"", "\"", "Quote", "\""},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, nullptr, "Enter", "Enter", "\r"},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, nullptr, "Escape", "Escape", "\x1b"},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, nullptr, "Backspace", "Backspace", "\b"},
      {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, nullptr, "Tab", "Tab", "\t"},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, nullptr, "ArrowLeft", "ArrowLeft", Extended('K')},
      {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, nullptr, "ArrowDown", "ArrowDown", Extended('P')},
      {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, nullptr, "PageDown", "PageDown", Extended('Q')},
      {SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, nullptr, "Delete", "Delete", Extended('S')},
      {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, nullptr, "F1", "F1", Extended(59)},
      {SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, nullptr, "F10", "F10", Extended(68)},
      {SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, nullptr, "F11", "F11", Extended(133)},
      // The screenshot key never reaches the game.
      {SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, nullptr, "F12", "F12", ""},
      // The keypad with Num Lock on gives its characters (the window system's text is not a second key) ...
      {SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM, "4", "4", "Numpad4", "4"},
      {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, "0", "0", "Numpad0", "0"},
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, ".", ".", "NumpadDecimal", "."},
      {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_NUM, "-", "-", "NumpadSubtract", "-"},
      // ... and with it off its cursor and editing keys, but for the keys that have none.
      {SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE, nullptr, "ArrowLeft", "Numpad4", Extended('K')},
      {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, nullptr, "ArrowUp", "Numpad8", Extended('H')},
      {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NONE, nullptr, "Insert", "Numpad0", Extended('R')},
      {SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_NONE, nullptr, "PageUp", "Numpad9", Extended('I')},
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, nullptr, "Delete", "NumpadDecimal", Extended('S')},
      {SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, nullptr, "Clear", "Numpad5", "5"},
      {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NONE, "+", "+", "NumpadAdd", "+"},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, nullptr, "Enter", "NumpadEnter", "\r"},
      // Keys the game has no string for.
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE, nullptr, "Shift", "ShiftLeft", ""},
      {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, KMOD_NONE, "\xc3\xa9", "\xc3\xa9", "Quote", ""},
      {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_NONE, nullptr, "Dead", "BracketLeft", ""},
  };
  for (const KeyCase& c : cases) {
    // Names the case in a failure by key and code together, since some keys appear more than once.
    SCOPED_TRACE(std::string(c.key) + " / " + c.code);
    EXPECT_EQ(WindowGives(c), c.gameKey);
    EXPECT_EQ(platform::web::GameKey(c.key, c.code), c.gameKey);
  }
}

TEST(KeyTable, TheWindowTakesF12ForTheScreenshot) {
  SDL_Keysym f12{};
  f12.scancode = SDL_SCANCODE_F12;
  f12.sym = SDLK_F12;
  // In the table above F12 puts nothing in the buffer; here the window must still recognise it, so
  // that it is kept from the game without being lost.
  EXPECT_EQ(platform::sdl::WindowKey(f12), platform::common::kScreenshotKey);
}

}  // namespace
