/*
 * Turns SDL key, text and pad events into the key strings the game reads, and times how long
 * presses take to reach the screen. A key that WindowKey knows is pressed at its key-down; another
 * waits in awaitingText_ for the text event that gives its character. Presses go into held_, which
 * Collect reads out. Their wall times move from pressedAt_ to enteredAt_ there, and stay until
 * TakeKeyToScreenTimes takes them.
 */
#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <utility>

#include "platform/sdl/sdl_gamepad.h"

namespace platform::sdl {
namespace {

using machine::Time;

using common::Key;

// Keys that give no text, by what they mean in the keyboard's layout.
constexpr std::pair<SDL_Keycode, Key> kNamedKeys[] = {
    {SDLK_RETURN, Key::Enter},  {SDLK_ESCAPE, Key::Escape}, {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_TAB, Key::Tab},       {SDLK_UP, Key::Up},         {SDLK_DOWN, Key::Down},
    {SDLK_LEFT, Key::Left},     {SDLK_RIGHT, Key::Right},   {SDLK_HOME, Key::Home},
    {SDLK_END, Key::End},       {SDLK_PAGEUP, Key::PageUp}, {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_INSERT, Key::Insert}, {SDLK_DELETE, Key::Delete}, {SDLK_F1, Key::F1},
    {SDLK_F2, Key::F2},         {SDLK_F3, Key::F3},         {SDLK_F4, Key::F4},
    {SDLK_F5, Key::F5},         {SDLK_F6, Key::F6},         {SDLK_F7, Key::F7},
    {SDLK_F8, Key::F8},         {SDLK_F9, Key::F9},         {SDLK_F10, Key::F10},
    {SDLK_F11, Key::F11},       {SDLK_F12, Key::F12}};

// The keypad by its place, since with Num Lock off its keys share their meanings with the cursor block.
constexpr std::pair<SDL_Scancode, Key> kKeypad[] = {
    {SDL_SCANCODE_KP_0, Key::Pad0},           {SDL_SCANCODE_KP_1, Key::Pad1},
    {SDL_SCANCODE_KP_2, Key::Pad2},           {SDL_SCANCODE_KP_3, Key::Pad3},
    {SDL_SCANCODE_KP_4, Key::Pad4},           {SDL_SCANCODE_KP_5, Key::Pad5},
    {SDL_SCANCODE_KP_6, Key::Pad6},           {SDL_SCANCODE_KP_7, Key::Pad7},
    {SDL_SCANCODE_KP_8, Key::Pad8},           {SDL_SCANCODE_KP_9, Key::Pad9},
    {SDL_SCANCODE_KP_PERIOD, Key::PadPeriod}, {SDL_SCANCODE_KP_MINUS, Key::PadMinus},
    {SDL_SCANCODE_KP_PLUS, Key::PadPlus},     {SDL_SCANCODE_KP_MULTIPLY, Key::PadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, Key::PadDivide}, {SDL_SCANCODE_KP_ENTER, Key::PadEnter}};

// Pad keys are held by their key string, in a code space of their own beside the scan codes.
int PadCode(const std::string& key) {
  int code = 0x10000;
  for (unsigned char c : key) code = code * 256 + c;
  return code;
}

}  // namespace

// The keypad table is searched first, so place wins over meaning. No value means that the key's
// character has to come from a text event.
std::optional<Key> WindowKey(const SDL_Keysym& keysym) {
  for (const auto& [code, key] : kKeypad) {
    if (code == keysym.scancode) return key;
  }
  for (const auto& [sym, key] : kNamedKeys) {
    if (sym == keysym.sym) return key;
  }
  return std::nullopt;
}

void LiveKeys::Press(int code, const std::string& key) {
  held_.Press(code, key);
  pressedAt_.push_back(std::chrono::steady_clock::now());
}

// Takes out the presses that had entered the game by the given time; later ones stay for a later
// picture. With entries at 90 and 110, a call for 100 reports and drops only the first.
std::vector<double> LiveKeys::TakeKeyToScreenTimes(Time entered) {
  std::vector<double> times;
  const auto now = std::chrono::steady_clock::now();
  for (const auto& [taken, pressed] : enteredAt_) {
    if (taken <= entered) times.push_back(std::chrono::duration<double, std::milli>(now - pressed).count());
  }
  enteredAt_.erase(std::remove_if(enteredAt_.begin(), enteredAt_.end(), [&](const auto& press) { return press.first <= entered; }),
                   enteredAt_.end());
  return times;
}

void LiveKeys::HandleKeyEvent(const SDL_Event& event) {
  if (event.type == SDL_TEXTINPUT) {
    // Only the character of a fresh press counts: the window system's repeats are ours to make.
    const std::string text = event.text.text;
    // Text of more than one byte, such as an accented letter in UTF-8, and anything outside
    // printable ASCII is dropped.
    if (awaitingText_ == SDL_SCANCODE_UNKNOWN || text.size() != 1 || text[0] < ' ' || text[0] >= 0x7F) return;
    Press(awaitingText_, text);
    // One key-down yields one press at most: further text finds no key waiting.
    awaitingText_ = SDL_SCANCODE_UNKNOWN;
    return;
  }
  if (event.type == SDL_KEYUP) {
    // Released by scan code, the code it was pressed under, so a change of Shift in between does
    // not matter.
    held_.Release(event.key.keysym.scancode);
    return;
  }
  if (event.type != SDL_KEYDOWN) return;
  // Cleared before the repeat test, so that the text following a repeated key-down is ignored as
  // well.
  awaitingText_ = SDL_SCANCODE_UNKNOWN;
  if (event.key.repeat != 0) return;
  const SDL_Keysym& keysym = event.key.keysym;
  const std::optional<Key> key = WindowKey(keysym);
  if (!key) {
    awaitingText_ = keysym.scancode;
    return;
  }
  const std::string gameKey = common::GameKey(*key, (keysym.mod & KMOD_NUM) != 0);
  // An empty string means the game has no such key, and nothing is pressed.
  if (!gameKey.empty()) Press(keysym.scancode, gameKey);
}

void LiveKeys::HandleGamepadEvent(const SDL_Event& event) {
  std::vector<std::string> pressed;
  sdl::HandleGamepadEvent(event, pressed);
  const std::vector<std::string> held = HeldGamepadKeys();
  // A pad's held direction repeats like a held key; its other presses enter once.
  for (const std::string& key : heldPadKeys_) {
    // Directions let go since the last event are released before the new presses go in.
    if (std::find(held.begin(), held.end(), key) == held.end()) held_.Release(PadCode(key));
  }
  for (const std::string& key : pressed) {
    Press(PadCode(key), key);
    if (std::find(held.begin(), held.end(), key) == held.end()) held_.Release(PadCode(key));
  }
  // Kept to compare with at the next event.
  heldPadKeys_ = held;
}

void LiveKeys::Collect(Time time, std::vector<machine::TimedKey>& keys) {
  // Window events are taken in before held_ is read, so a press they bring can enter at this very
  // time.
  pacer_.WaitForEvent(0);
  held_.Collect(time, keys);
  // Presses since the last call count as entered now, whenever they were made.
  for (const auto& pressed : pressedAt_) enteredAt_.emplace_back(time, pressed);
  pressedAt_.clear();
}

machine::Time LiveKeys::NextKeyTime(Time after, Time deadline) {
  return common::NextHeldKeyTime(held_, pacer_, after, deadline);
}

}  // namespace platform::sdl
