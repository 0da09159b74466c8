/*
 * Translates a named key into the string the game reads, using one table for the keypad and one
 * for the other keys. GameKey searches the keypad first; with Num Lock off a keypad key that
 * doubles as a cursor or editing key is looked up again as that key, so both give identical
 * strings.
 */
#include "platform/common/key_table.h"

namespace platform::common {
namespace {

struct Plain {
  Key key;
  int code;  // below 32: the control character itself; else the scan code after NUL
};

// The scan codes listed here are all 32 or more, which lets GameKey tell them from control
// characters by value alone.
constexpr Plain kPlainKeys[] = {
    {Key::Enter, '\r'},   {Key::Escape, 0x1b},  {Key::Backspace, '\b'}, {Key::Tab, '\t'},    {Key::Up, 'H'},
    {Key::Down, 'P'},     {Key::Left, 'K'},     {Key::Right, 'M'},      {Key::Home, 'G'},    {Key::End, 'O'},
    {Key::PageUp, 'I'},   {Key::PageDown, 'Q'}, {Key::Insert, 'R'},     {Key::Delete, 'S'},  {Key::F1, 59},
    {Key::F2, 60},        {Key::F3, 61},        {Key::F4, 62},          {Key::F5, 63},       {Key::F6, 64},
    {Key::F7, 65},        {Key::F8, 66},        {Key::F9, 67},          {Key::F10, 68},      {Key::F11, 133}};

struct Keypad {
  Key key;
  char character;      // with Num Lock on
  Key withoutNumLock;  // the key itself: its character in both states
};

constexpr Keypad kKeypad[] = {
    {Key::Pad0, '0', Key::Insert},     {Key::Pad1, '1', Key::End},
    {Key::Pad2, '2', Key::Down},       {Key::Pad3, '3', Key::PageDown},
    {Key::Pad4, '4', Key::Left},       {Key::Pad5, '5', Key::Pad5},
    {Key::Pad6, '6', Key::Right},      {Key::Pad7, '7', Key::Home},
    {Key::Pad8, '8', Key::Up},         {Key::Pad9, '9', Key::PageUp},
    {Key::PadPeriod, '.', Key::Delete}, {Key::PadMinus, '-', Key::PadMinus},
    {Key::PadPlus, '+', Key::PadPlus}, {Key::PadMultiply, '*', Key::PadMultiply},
    {Key::PadDivide, '/', Key::PadDivide}, {Key::PadEnter, '\r', Key::PadEnter}};

}  // namespace

std::string GameKey(Key key, bool numLock) {
  for (const Keypad& pad : kKeypad) {
    if (pad.key != key) continue;
    if (numLock || pad.withoutNumLock == key) return std::string(1, pad.character);
    // Pad4 becomes Left and returns NUL and 'K'. This recurses only once, because no key reached
    // this way has its own keypad row.
    return GameKey(pad.withoutNumLock, numLock);
  }
  for (const Plain& plain : kPlainKeys) {
    if (plain.key != key) continue;
    // Enter (13) gives one character, while F1 (59) gives NUL and the code.
    if (plain.code < ' ') return std::string(1, static_cast<char>(plain.code));
    return std::string(1, '\0') + static_cast<char>(plain.code);
  }
  // F12 has no row in either table and ends here.
  return {};
}

}  // namespace platform::common
