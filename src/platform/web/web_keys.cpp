#include "platform/web/web_keys.h"

namespace platform::web {
namespace {

std::string Extended(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

struct Named {
  const char* name;
  int scanCode;  // below 32: the control character itself
};

// Keys that give no text: control, cursor, editing and function keys.
constexpr Named kNamedKeys[] = {
    {"Enter", '\r'},    {"Escape", 0x1b}, {"Backspace", '\b'}, {"Tab", '\t'},    {"ArrowUp", 'H'},
    {"ArrowDown", 'P'}, {"ArrowLeft", 'K'}, {"ArrowRight", 'M'}, {"Home", 'G'},  {"End", 'O'},
    {"PageUp", 'I'},    {"PageDown", 'Q'}, {"Insert", 'R'},     {"Delete", 'S'},  {"F1", 59},
    {"F2", 60},         {"F3", 61},       {"F4", 62},          {"F5", 63},       {"F6", 64},
    {"F7", 65},         {"F8", 66},       {"F9", 67},          {"F10", 68},      {"F11", 133},
    {"F12", 134}};

struct Pad {
  const char* code;
  char key;
};

constexpr Pad kKeypad[] = {{"Numpad0", '0'},       {"Numpad1", '1'},        {"Numpad2", '2'},
                           {"Numpad3", '3'},       {"Numpad4", '4'},        {"Numpad5", '5'},
                           {"Numpad6", '6'},       {"Numpad7", '7'},        {"Numpad8", '8'},
                           {"Numpad9", '9'},       {"NumpadDecimal", '.'},  {"NumpadSubtract", '-'},
                           {"NumpadAdd", '+'},     {"NumpadMultiply", '*'}, {"NumpadDivide", '/'},
                           {"NumpadEnter", '\r'}};

}  // namespace

std::string GameKey(const std::string& key, const std::string& code) {
  for (const Pad& pad : kKeypad) {
    if (code == pad.code) return std::string(1, pad.key);
  }
  for (const Named& named : kNamedKeys) {
    if (key != named.name) continue;
    return named.scanCode < ' ' ? std::string(1, static_cast<char>(named.scanCode)) : Extended(named.scanCode);
  }
  if (key.size() == 1 && key[0] >= ' ' && key[0] < 0x7F) return key;
  return {};
}

}  // namespace platform::web
