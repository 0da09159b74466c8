/*
 * Turns the about pages and plays the closing credits. The page handlers change only game state
 * and leave loading the picture to the menu loop. The credits scroll in WorkPage, copied to video
 * memory once per frame, and run out in video memory itself; then the settings are saved and the
 * program exits.
 */
#include "frontend/about_credits.h"

#include <array>
#include <string>

#include "frame/game_state.h"
#include "frame/keyboard.h"
#include "frame/numbers.h"
#include "frame/settings.h"
#include "frontend/main_menu.h"
#include "frontend/title.h"
#include "media/glyph_text.h"
#include "media/palette.h"
#include "media/screen_files.h"
#include "media/surfaces.h"
#include "platform/platform.h"

namespace {

constexpr int kCreditLines = 21;
constexpr int kRowsPerLine = 20;

const std::array<std::string, kCreditLines + 1> kCredits = {
    "",
    "Special Thanks to...",
    "",
    "Dorn Halvik",
    "Mira Quellan",
    "Ossian Tarbe",
    "Pell Vantross",
    "Rika Sundholm",
    "Ulf Brannock",
    "...and everyone that posts this",
    "program on their site.",
    "", "", "", "", "", "", "", "",
    "Gravlok by the Gravlok team",
    "Write to us: see the README",
    "Circa 2000",
};

// One timer tick per frame: the clock advances in ticks, so 0.01 s ahead is the next one.
float WaitForFrameEnd(float frameEnd) {
  platform::WaitForClock(frameEnd);
  // Counts from the present clock, not the old deadline, so one slow frame does not make the next
  // ones rush.
  return platform::ClockSeconds() + 0.01f;
}

}  // namespace

void AboutLeft() {
  --game.aboutPage;
  if (game.aboutPage < 1) {
    GoToScreen(0);
    game.menuItem = 3;
  }
}

void AboutRight() {
  ++game.aboutPage;
  if (game.aboutPage > 8) game.aboutPage = 8;
}

void RunClosingSequence() {
  FadeOut();
  ClearScreen();
  ApplyPalette();

  int speed = 1;
  FlushKeyboard();
  float frameEnd = platform::ClockSeconds() + 0.01f;
  game.WorkPage.fill(0);

  int counter = 0;
  int line = 0;
  while (line < kCreditLines) {
    ScrollSurfaceUp(speed, game.WorkPage);
    counter += speed;
    frameEnd = WaitForFrameEnd(frameEnd);
    // The speed changes only inside this branch, where counter is a multiple of 20, and 5 divides
    // 20, so no line is missed: one comes every 20 frames, or every 4 at speed 5.
    if (counter % kRowsPerLine == 0) {
      ++line;
      const int length = static_cast<int>(kCredits[line].size());
      // Centres the text in 32 columns: the 10 characters of Circa 2000 start at column 12.
      DrawGlyphText(kCredits[line], static_cast<float>((32 - length) / 2 + 1), 17, game.WorkPage, 0);
      if (!platform::PollKey().empty()) speed = 5;
    }
    CopyPage(game.WorkPage, VideoMemory(), "tempsave.pcx");
  }

  // Speed 1 gives 80 steps of one row; speed 5 gives 16 - 2 = 14 steps of five.
  const int finalSteps = Cint(80.0f / static_cast<float>(speed) - static_cast<float>(speed / 2));
  for (int step = 0; step < finalSteps; ++step) {
    ScrollSurfaceUp(speed, VideoMemory());
    frameEnd = WaitForFrameEnd(frameEnd);
  }
  platform::WaitSecondsOrKey(5);

  FadeOut();
  ClearScreen();
  DrawGlyphText("Thanks for playing.", 8, 8, VideoMemory(), 0);
  FadeIn();
  platform::WaitSecondsOrKey(5);
  FadeOut();

  WriteSettings();
  platform::Exit(0);
}
