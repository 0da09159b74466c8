/*
 * Runs the front end as one endless loop. A pass draws the stars over the background in WorkPage,
 * acts on at most one key, draws the cursor and values, copies the page to video memory and loads
 * a fresh background. The handlers talk to the loop through game.menuScreen, game.menuItem and
 * game.workFileName, so changing screens means setting those and letting the pass finish. Matches
 * and the closing credits run inside a Select.
 */
#include "frontend/main_menu.h"

#include <array>
#include <string>

#include "battle/match_setup.h"
#include "frame/game_state.h"
#include "frame/keyboard.h"
#include "frontend/about_credits.h"
#include "frontend/options.h"
#include "frontend/star_field.h"
#include "media/glyph_text.h"
#include "media/palette.h"
#include "media/screen_files.h"
#include "media/surfaces.h"

namespace {

using namespace std::string_literals;

// Folds the fixed keys and both players' bindings into a few commands, so the handlers need not
// know which key was pressed.
enum class KeyClass { Up, Down, Left, Right, Select, Backspace, Escape, Other };

constexpr int kMainScreen = 0;
constexpr int kFirstOptions = 1;
constexpr int kSecondOptions = 2;
constexpr int kAboutScreen = 3;
constexpr int kActionLeft = 1;
constexpr int kActionRight = 2;
constexpr int kActionUp = 3;
constexpr int kActionDown = 4;
constexpr int kActionShoot = 5;

bool IsBinding(const std::string& key, int action) {
  return key == BindingKey(1, action) || key == BindingKey(2, action);
}

// The first match wins: with space bound to Up, space moves the cursor and no longer selects.
// Extended keys are a NUL and a letter, hence the s literals; a plain literal would end at the NUL
// and match an empty key.
KeyClass ClassifyKey(const std::string& key) {
  if (key == "\0h"s || IsBinding(key, kActionUp)) return KeyClass::Up;
  if (key == "\0p"s || IsBinding(key, kActionDown)) return KeyClass::Down;
  if (key == "\0k"s || IsBinding(key, kActionLeft)) return KeyClass::Left;
  if (key == "\0m"s || IsBinding(key, kActionRight)) return KeyClass::Right;
  if (key == "\r" || key == " " || IsBinding(key, kActionShoot)) return KeyClass::Select;
  if (key == "\b") return KeyClass::Backspace;
  if (key == "\x1b") return KeyClass::Escape;
  return KeyClass::Other;
}

bool OnOptionsPage() { return game.menuScreen == kFirstOptions || game.menuScreen == kSecondOptions; }

// The cursor wraps on the main menu and the options pages; the about pages have no lines.
void MoveCursor(int delta) {
  const int lines = game.menuScreen == kMainScreen ? 4 : 6;
  int item = game.menuItem + delta;
  // On the about screen the item moves without limits; it is not drawn there, and AboutLeft sets
  // it to 3 on the way out.
  if (game.menuScreen != kAboutScreen) {
    if (item < 1) item = lines;
    if (item > lines) item = 1;
  }
  game.menuItem = static_cast<std::int16_t>(item);
}

void SelectMainMenuLine() {
  switch (game.menuItem) {
    case 1:
      RunBattle();
      GoToScreen(kMainScreen);
      game.menuItem = 1;
      break;
    case 2:
      GoToScreen(kFirstOptions);
      game.menuItem = 1;
      break;
    case 3:
      // Must come before GoToScreen, which builds the picture's name from it.
      game.aboutPage = 1;
      GoToScreen(kAboutScreen);
      break;
    case 4: RunClosingSequence();
  }
}

void HandleKeyClass(KeyClass keyClass) {
  switch (keyClass) {
    case KeyClass::Up: MoveCursor(-1); break;
    case KeyClass::Down: MoveCursor(1); break;
    case KeyClass::Left:
      if (OnOptionsPage()) OptionsLeft();
      if (game.menuScreen == kAboutScreen) AboutLeft();
      break;
    case KeyClass::Right:
      if (OnOptionsPage()) OptionsRight();
      if (game.menuScreen == kAboutScreen) AboutRight();
      break;
    case KeyClass::Select:
      if (game.menuScreen == kMainScreen) SelectMainMenuLine();
      else if (OnOptionsPage()) OptionsSelect();
      break;
    case KeyClass::Backspace:
      game.menuItem = 1;
      if (game.menuScreen == kMainScreen) GoToScreen(kFirstOptions);
      else if (game.menuScreen == kFirstOptions) GoToScreen(kSecondOptions);
      break;
    case KeyClass::Escape:
      game.menuItem = 1;
      if (game.menuScreen == kFirstOptions) GoToScreen(kMainScreen);
      else if (game.menuScreen == kSecondOptions) GoToScreen(kFirstOptions);
      break;
    case KeyClass::Other: break;
  }
  FlushKeyboard();
}

void EnterMenu() {
  game.menuItem = 1;
  game.workFileName = "menuscn";
  ClearScreen();
  LoadScreen("menuscn", game.WorkPage, 0);
  LoadMenuPalette();
  // Blanked before the copy, so the picture stays unseen until FadeIn.
  BlankPalette();
  CopyPage(game.WorkPage, VideoMemory(), "tempsave.pcx");
  FadeIn();
}

void DrawCurrentScreen() {
  if (game.menuScreen == kMainScreen) DrawGlyphText(kCursorMarker, 10, game.menuItem + 7, game.WorkPage, 0);
  if (OnOptionsPage()) DrawOptionsPage();
}

}  // namespace

// The order matters, as the ramps replace parts of the loaded palette. Entry 15 gets green 30 and
// entry 30 gets 60, so a higher star colour is a brighter one.
void LoadMenuPalette() {
  LoadPalette("standard");
  WriteTextRamp(0);
  for (int i = 0; i <= 30; ++i) {
    game.PaletteTable[1][i] = 0;
    game.PaletteTable[2][i] = static_cast<std::int16_t>(2 * i);
    game.PaletteTable[3][i] = 0;
  }
}

void GoToScreen(int screen) {
  static const std::array<std::string, 3> kPictures = {"menuscn", "optsscn1", "optsscn2"};
  game.menuScreen = static_cast<std::int16_t>(screen);
  // The page becomes a single digit, so page 2 gives about2; other screens index the table and
  // must be 0 to 2.
  game.workFileName =
      screen == kAboutScreen ? "about" + std::string(1, static_cast<char>('0' + game.aboutPage)) : kPictures[screen];
}

void RunMenu() {
  EnterMenu();
  std::array<MenuStar, kStarCount + 1> stars{};
  FlushKeyboard();
  for (int s = 1; s <= kStarCount; ++s) LaunchStar(stars[s]);

  for (;;) {
    for (int s = 1; s <= kStarCount; ++s) {
      DrawAndMoveStar(stars[s]);
      // Polled after each star, so a short press during the drawing is caught; the first key found
      // is kept until it is handled below.
      if (game.currentKey.empty()) game.currentKey = PollKeyLowered();
    }
    HandleKeyClass(ClassifyKey(game.currentKey));
    DrawCurrentScreen();
    CopyPage(game.WorkPage, VideoMemory(), "tempsave.pcx");
    // Left and Right change aboutPage alone, so the file name is built again here.
    if (game.menuScreen == kAboutScreen) GoToScreen(kAboutScreen);
    // Wipes the stars, cursor and values for the next pass, and so has to follow the copy to video
    // memory.
    LoadScreen(game.workFileName, game.WorkPage, 0);
  }
}
