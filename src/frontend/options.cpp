/*
 * Edits and draws the values of the two options pages. The menu loop calls in for left, right,
 * select and drawing, and game.menuScreen and game.menuItem decide which value is meant. Edits go
 * straight into game, and since the page is drawn anew on each pass, no handler has to redraw.
 */
#include "frontend/options.h"

#include <array>
#include <string>

#include "frame/game_state.h"
#include "frame/keyboard.h"
#include "frame/numbers.h"
#include "frontend/main_menu.h"
#include "media/glyph_text.h"
#include "platform/platform.h"

namespace {

const std::array<std::string, kActions> kActionNames = {"",      "Left",     "Right",    "Up",
                                                         "Down",  "Shoot",    "Select 1", "Select 2",
                                                         "Special"};

// Right for 0 to 9 only, as 48 is the character 0 and the value is added to it.
std::string Digit(int value) { return std::string(1, static_cast<char>(48 + value)); }

void Draw(const std::string& text, float column, float row) { DrawGlyphText(text, column, row, game.WorkPage, 0); }

// Splits 45 into 4 and 5, with a leading zero below 10; holds for 0 to 99.
std::string TwoDigits(int value) {
  int ones = value;
  while (ones >= 10) ones -= 10;
  return Digit(value / 10) + Digit(ones);
}

// The key cursors are floats that move in whole steps, and this makes them usable as an array
// index.
int Action(float keyCursor) { return Cint(keyCursor); }

// Steps a key cursor through actions 1..8, wrapping at both ends.
void StepKeyCursor(float& keyCursor, float delta) {
  keyCursor += delta;
  if (keyCursor < 1) keyCursor = 8;
  if (keyCursor > 8) keyCursor = 1;
}

// Each end rule belongs to its own key, so a value outside the range (a
// hand-edited setup.dat) steps back towards it one by one.
// Past an end the value wraps round to the other end, or stays at the end it passed.
void StepWithin(std::int16_t& value, int delta, int low, int high, bool wrap) {
  // Computer level 6 plus 1 gives 7 and wraps to 0, while specials at 24 stay at 24. A stored 30
  // with a top of 24 steps down to 29, since only the low end is tested on the way down.
  int next = value + delta;
  if (delta < 0 && next < low) next = wrap ? high : low;
  if (delta > 0 && next > high) next = wrap ? low : high;
  value = static_cast<std::int16_t>(next);
}

// Tests the limit before stepping: health 10 falls to 5 and then stays, because 5 is not above the
// least.
void LowerIfAbove(std::int16_t& value, int step, int least) {
  if (value > least) value = static_cast<std::int16_t>(value - step);
}

// The mirror of LowerIfAbove: health 90 rises to 95 and stays there.
void RaiseIfBelow(std::int16_t& value, int step, int most) {
  if (value < most) value = static_cast<std::int16_t>(value + step);
}

void ChangeFirstPage(int direction) {
  const int player = game.menuItem == 1 || game.menuItem == 3 ? 1 : 2;
  PlayerState& record = game.players[player];
  if (game.menuItem == 1 || game.menuItem == 2) {
    if (direction < 0) LowerIfAbove(record.maxHealth, 5, 5);
    else RaiseIfBelow(record.maxHealth, 5, 95);
  } else if (game.menuItem == 3 || game.menuItem == 4) {
    if (direction < 0) LowerIfAbove(record.moveStep, 1, 1);
    else RaiseIfBelow(record.moveStep, 1, 40);
  }
}

void ChangeSecondPage(int direction) {
  switch (game.menuItem) {
    case 1: StepKeyCursor(game.keyCursor1, static_cast<float>(direction)); break;
    case 2: StepKeyCursor(game.keyCursor2, static_cast<float>(direction)); break;
    case 3: StepWithin(game.mapChoice, direction, 0, 4, true); break;
    case 4: StepWithin(game.specialsPerMatch, direction, 0, 24, false); break;
    case 5: StepWithin(game.cpuLevel, direction, 0, 6, true); break;
    default: break;
  }
}

void ChangeValue(int direction) {
  if (game.menuScreen == 1) ChangeFirstPage(direction);
  if (game.menuScreen == 2) ChangeSecondPage(direction);
}

void Rebind(int player, int action) {
  // Without this the key that chose the line, Enter for instance, would pass the loop's test and
  // be bound at once.
  game.currentKey.clear();
  // setup.dat stores each binding between double quotes, so it cannot hold a
  // double quote; a binding is one character, so an extended key would be dead.
  while (game.currentKey.size() != 1 || game.currentKey[0] == '"') {
    // There is no way to cancel: Escape is one character too and becomes the binding.
    game.currentKey = WaitKeyLowered();
  }
  game.KeyBindings[player][action] = game.currentKey[0];
}

void DrawFirstPageValues() {
  for (int player = 1; player <= 2; ++player) Draw(TwoDigits(game.players[player].maxHealth), 25, 6 + player);
  for (int player = 1; player <= 2; ++player) Draw(TwoDigits(game.players[player].moveStep), 25, 8 + player);
}

void DrawSecondPageValues() {
  const int action1 = Action(game.keyCursor1);
  const int action2 = Action(game.keyCursor2);
  Draw(kActionNames[action1], 14, 7);
  Draw(kActionNames[action2], 14, 8);
  Draw(BindingKey(1, action1), 24, 7);
  Draw(BindingKey(2, action2), 24, 8);
  Draw(Digit(game.mapChoice), 24, 9);
  const std::string specials = std::to_string(game.specialsPerMatch);
  // Drawn one character at a time from the left: 12 puts 1 in column 24 and 2 in column 25, and a
  // single digit leaves column 25 alone.
  Draw(specials.substr(0, 1), 24, 10);
  if (specials.size() > 1) Draw(specials.substr(1, 1), 25, 10);
  Draw(game.cpuLevel > 0 ? Digit(game.cpuLevel) : "Off", 24, 11);
}

}  // namespace

void OptionsLeft() { ChangeValue(-1); }

void OptionsRight() { ChangeValue(1); }

void OptionsSelect() {
  if (game.menuScreen == 1) {
    if (game.menuItem == 5) {
      GoToScreen(2);
      game.menuItem = 1;
    } else if (game.menuItem == 6) {
      GoToScreen(0);
      // The marker returns to the main menu line that opened the options.
      game.menuItem = 2;
    }
  } else if (game.menuScreen == 2) {
    if (game.menuItem == 1) Rebind(1, Action(game.keyCursor1));
    else if (game.menuItem == 2) Rebind(2, Action(game.keyCursor2));
    else if (game.menuItem == 6) {
      GoToScreen(1);
      game.menuItem = 1;
    }
  }
}

void DrawOptionsPage() {
  Draw(kCursorMarker, 6, game.menuItem + 6);
  if (game.menuScreen == 1) DrawFirstPageValues();
  if (game.menuScreen == 2) DrawSecondPageValues();
}
