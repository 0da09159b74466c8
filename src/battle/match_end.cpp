/*
 * Shows who won on a cleared screen, then brings the menu back. ShowMatchResult fades out before
 * each redraw and ends faded out, so ReturnToMenuScreen has to follow it to load the menu picture
 * and fade in again.
 */
#include "battle/match_end.h"

#include "battle/battle_loop.h"
#include "frame/game_state.h"
#include "frame/keyboard.h"
#include "frontend/main_menu.h"
#include "media/glyph_text.h"
#include "media/palette.h"
#include "media/screen_files.h"
#include "media/surfaces.h"
#include "platform/platform.h"

namespace {

// Flushing first keeps a key left over from the fight from cutting the two-second wait short.
void HoldResult() {
  FlushKeyboard();
  platform::WaitSecondsOrKey(2);
}

}  // namespace

void ShowMatchResult() {
  ReadDacPalette();
  FadeOut();
  ClearScreen();
  game.WorkPage.fill(0);

  // Equal health, both 0 after a quit for instance, goes to player 2.
  int winner = game.players[1].health > game.players[2].health ? 1 : 2;
  DrawGlyphText(winner == 1 ? "Player 1 wins!" : "Player 2 wins!", 11, 8, VideoMemory(), 1);
  if (game.players[winner].health == game.players[winner].maxHealth) {
    DrawGlyphText("PERFECT!", 14, 10, VideoMemory(), 1);
  }
  BlankPalette();
  FadeIn();
  HoldResult();

  if (game.blasterFinished == 1) {
    ReadDacPalette();
    FadeOut();
    ClearScreen();
    DrawGlyphText("BLASTER FINISH!", 11, 8, VideoMemory(), 1);
    FadeIn();
    HoldResult();
  }
  ReadDacPalette();
  FadeOut();
}

void ReturnToMenuScreen() {
  game.workFileName = "menuscn";
  LoadScreen(game.workFileName, game.WorkPage, 0);
  LoadMenuPalette();
  ShowWorkPage();
  FadeIn();
}
