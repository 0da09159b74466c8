#include "platform/sdl/sdl_backend.h"

#include <algorithm>

#include "platform/sdl/sdl_gamepad.h"

namespace platform::sdl {
namespace {

using machine::Time;

std::string Extended(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

// The key string of a key that gives no text: control, cursor, editing and function keys.
std::string KeyWithoutText(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "\r";
    case SDLK_ESCAPE: return "\x1b";
    case SDLK_BACKSPACE: return "\b";
    case SDLK_TAB: return "\t";
    case SDLK_UP: return Extended('H');
    case SDLK_DOWN: return Extended('P');
    case SDLK_LEFT: return Extended('K');
    case SDLK_RIGHT: return Extended('M');
    case SDLK_HOME: return Extended('G');
    case SDLK_END: return Extended('O');
    case SDLK_PAGEUP: return Extended('I');
    case SDLK_PAGEDOWN: return Extended('Q');
    case SDLK_INSERT: return Extended('R');
    case SDLK_DELETE: return Extended('S');
    case SDLK_F11: return Extended(133);
    default: break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10) return Extended(59 + static_cast<int>(key - SDLK_F1));
  return {};
}

// Keypad keys: digits with Num Lock on, the cursor and editing codes with it off.
bool KeypadKey(SDL_Scancode code, bool numLock, std::string& key) {
  struct Pad {
    SDL_Scancode code;
    char digit;
    int scanCode;  // 0: the character in both states
  };
  static constexpr Pad pads[] = {
      {SDL_SCANCODE_KP_0, '0', 'R'}, {SDL_SCANCODE_KP_1, '1', 'O'}, {SDL_SCANCODE_KP_2, '2', 'P'},
      {SDL_SCANCODE_KP_3, '3', 'Q'}, {SDL_SCANCODE_KP_4, '4', 'K'}, {SDL_SCANCODE_KP_5, '5', 0},
      {SDL_SCANCODE_KP_6, '6', 'M'}, {SDL_SCANCODE_KP_7, '7', 'G'}, {SDL_SCANCODE_KP_8, '8', 'H'},
      {SDL_SCANCODE_KP_9, '9', 'I'}, {SDL_SCANCODE_KP_PERIOD, '.', 'S'}, {SDL_SCANCODE_KP_MINUS, '-', 0},
      {SDL_SCANCODE_KP_PLUS, '+', 0},  {SDL_SCANCODE_KP_MULTIPLY, '*', 0}, {SDL_SCANCODE_KP_DIVIDE, '/', 0}};
  for (const Pad& pad : pads) {
    if (pad.code != code) continue;
    key = numLock || pad.scanCode == 0 ? std::string(1, pad.digit) : Extended(pad.scanCode);
    return true;
  }
  return false;
}

// Pad keys are held by their key string, in a code space of their own beside the scan codes.
int PadCode(const std::string& key) {
  int code = 0x10000;
  for (unsigned char c : key) code = code * 256 + c;
  return code;
}

}  // namespace

void LiveKeys::Press(int code, const std::string& key) {
  held_.Press(code, key);
  pressedAt_.push_back(std::chrono::steady_clock::now());
}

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
    if (awaitingText_ == SDL_SCANCODE_UNKNOWN || text.size() != 1 || text[0] < ' ' || text[0] >= 0x7F) return;
    Press(awaitingText_, text);
    awaitingText_ = SDL_SCANCODE_UNKNOWN;
    return;
  }
  if (event.type == SDL_KEYUP) {
    held_.Release(event.key.keysym.scancode);
    return;
  }
  if (event.type != SDL_KEYDOWN) return;
  awaitingText_ = SDL_SCANCODE_UNKNOWN;
  if (event.key.repeat != 0) return;
  const SDL_Keysym& keysym = event.key.keysym;
  std::string key;
  if (KeypadKey(keysym.scancode, (keysym.mod & KMOD_NUM) != 0, key)) {
    Press(keysym.scancode, key);
    return;
  }
  key = KeyWithoutText(keysym.sym);
  if (!key.empty()) {
    Press(keysym.scancode, key);
  } else {
    awaitingText_ = keysym.scancode;
  }
}

void LiveKeys::HandleGamepadEvent(const SDL_Event& event) {
  std::vector<std::string> pressed;
  sdl::HandleGamepadEvent(event, pressed);
  const std::vector<std::string> held = HeldGamepadKeys();
  // A pad's held direction repeats like a held key; its other presses enter once.
  for (const std::string& key : heldPadKeys_) {
    if (std::find(held.begin(), held.end(), key) == held.end()) held_.Release(PadCode(key));
  }
  for (const std::string& key : pressed) {
    Press(PadCode(key), key);
    if (std::find(held.begin(), held.end(), key) == held.end()) held_.Release(PadCode(key));
  }
  heldPadKeys_ = held;
}

void LiveKeys::Collect(Time time, std::vector<machine::TimedKey>& keys) {
  pacer_.WaitForEvent(0);
  held_.Collect(time, keys);
  for (const auto& pressed : pressedAt_) enteredAt_.emplace_back(time, pressed);
  pressedAt_.clear();
}

machine::Time LiveKeys::NextKeyTime(Time after, Time deadline) {
  return common::NextHeldKeyTime(held_, pacer_, after, deadline);
}

}  // namespace platform::sdl
