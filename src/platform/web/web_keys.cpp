#include "platform/web/web_keys.h"

#include <utility>

#include "platform/common/key_table.h"

namespace platform::web {
namespace {

using common::Key;

// Keys that give no text, by the key's meaning in the keyboard's layout.
const std::pair<const char*, Key> kNamedKeys[] = {
    {"Enter", Key::Enter},   {"Escape", Key::Escape},     {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},       {"ArrowUp", Key::Up},        {"ArrowDown", Key::Down},
    {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right}, {"Home", Key::Home},
    {"End", Key::End},       {"PageUp", Key::PageUp},     {"PageDown", Key::PageDown},
    {"Insert", Key::Insert}, {"Delete", Key::Delete},     {"F1", Key::F1},
    {"F2", Key::F2},         {"F3", Key::F3},             {"F4", Key::F4},
    {"F5", Key::F5},         {"F6", Key::F6},             {"F7", Key::F7},
    {"F8", Key::F8},         {"F9", Key::F9},             {"F10", Key::F10},
    {"F11", Key::F11},       {"F12", Key::F12}};

// The keypad by its place, since with Num Lock off its keys share their meanings with the cursor block.
const std::pair<const char*, Key> kKeypad[] = {
    {"Numpad0", Key::Pad0},          {"Numpad1", Key::Pad1},           {"Numpad2", Key::Pad2},
    {"Numpad3", Key::Pad3},          {"Numpad4", Key::Pad4},           {"Numpad5", Key::Pad5},
    {"Numpad6", Key::Pad6},          {"Numpad7", Key::Pad7},           {"Numpad8", Key::Pad8},
    {"Numpad9", Key::Pad9},          {"NumpadDecimal", Key::PadPeriod}, {"NumpadSubtract", Key::PadMinus},
    {"NumpadAdd", Key::PadPlus},     {"NumpadMultiply", Key::PadMultiply}, {"NumpadDivide", Key::PadDivide},
    {"NumpadEnter", Key::PadEnter}};

bool Printable(const std::string& key) { return key.size() == 1 && key[0] >= ' ' && key[0] < 0x7F; }

}  // namespace

std::string GameKey(const std::string& key, const std::string& code) {
  for (const auto& [name, padKey] : kKeypad) {
    // With Num Lock on the keypad's key is its character; off, a name such as "ArrowLeft" or "Clear".
    if (code == name) return common::GameKey(padKey, Printable(key));
  }
  for (const auto& [name, namedKey] : kNamedKeys) {
    if (key == name) return common::GameKey(namedKey, true);
  }
  return Printable(key) ? key : std::string();
}

}  // namespace platform::web
