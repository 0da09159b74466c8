/*
 * Runs a match one frame at a time until either player's health is used up. A frame takes one key,
 * lets both players act, draws tanks, shots and gauges on the work page, copies that page to video
 * memory and then loads the field over it again. Everything passes through the shared game state;
 * game.currentKey carries the human's key and the computer's choice alike, so both go through
 * HandlePlayerKey. Against the computer the human is player 2 and the computer player 1.
 */
#include "battle/battle_loop.h"

#include <string>

#include "battle/cpu_opponent.h"
#include "battle/movement.h"
#include "battle/tanks.h"
#include "battle/weapons.h"
#include "frame/game_state.h"
#include "frame/keyboard.h"
#include "media/glyph_text.h"
#include "media/palette.h"
#include "media/screen_files.h"
#include "media/surfaces.h"
#include "platform/platform.h"

namespace {

// The text goes straight to video memory, not to the work page, so the next page shown wipes it.
// Flushing comes before the wait, or a key already queued would end the pause at once.
void PauseGame() {
  DrawGlyphText("Paused", 15, 10, VideoMemory(), 155);
  FlushKeyboard();
  game.playPhase = kPhasePaused;
  platform::WaitKey();  // the key that ends the pause does nothing else
  game.playPhase = kPhaseFighting;
  ApplyPalette();
}

void RunPlayerShots(int player) {
  for (int slot = 1; slot <= 22; ++slot) {
    const ShotSlot& shot = game.shots[player][slot];
    bool flies = (shot.kind >= 1 && shot.kind <= 6) || shot.kind == 9;
    if (flies && shot.state != 0) UpdateShot(shot.kind, player, slot);
    // Checked after the move, so it sees the new position, and for every slot, whether its shot
    // flies or not.
    CheckShotBounds(player, slot);
  }
}

}  // namespace

void HandlePlayerKey(int player) {
  PlayerState& tank = game.players[player];
  tank.prevX = tank.x;
  tank.prevY = tank.y;

  int action = 0;
  // The lowest matching action wins if two share a key.
  for (int a = 1; a <= 8 && action == 0; ++a) {
    if (game.currentKey == BindingKey(player, a)) action = a;
  }
  switch (action) {
    case 1:
    case 2:
    case 3:
    case 4: MoveTank(player, action); break;
    case 5: FireWeapon(player); break;
    case 6:
    case 7: SelectWeapon(player, action); break;
    case 8:
      if (tank.specialsLeft > 0) SpecialAction(player);
      break;
    default:
      if (game.currentKey == "p") {
        // With two humans both turns see the same key; acting only in player 2's turn pauses once
        // per press.
        if (player == 2) PauseGame();
      } else if (game.currentKey == "\x1b") {
        PrintText("you quit");
        // The frame is still finished and shown; RunBattleLoop stops after it.
        tank.health = 0;
      }
      break;
  }
  KeepTankOnField(player);
}

void DrawHud(int player) {
  const PlayerState& tank = game.players[player];
  // Column 18 for player 1 and 302 for player 2. Each special left is a small cross, stacked
  // upwards every 4 rows from row 196.
  int column = 284 * player - 266;
  for (int k = 1; k <= tank.specialsLeft; ++k) {
    int row = 200 - 4 * k;
    PlotPixel(game.WorkPage, 0, column, row, 44);
    PlotPixel(game.WorkPage, 0, column - 1, row, 42);
    PlotPixel(game.WorkPage, 0, column + 1, row, 42);
    PlotPixel(game.WorkPage, 0, column, row - 1, 42);
    PlotPixel(game.WorkPage, 0, column, row + 1, 42);
  }
  int gauge = 299 * player - 288;
  // The gauge grows upwards with the weapon number: weapon 3 fills rows 76 to 90.
  for (int row = 91 - 5 * tank.weapon; row <= 90; ++row) {
    PlotPixel(game.WorkPage, 0, gauge, row, 15 * player + 25);
  }
}

void ShowWorkPage() { CopyPage(game.WorkPage, VideoMemory(), "tempsave.pcx"); }

void RunBattleFrame() {
  ReadKey();
  if (game.cpuLevel > 0) {
    HandlePlayerKey(2);
    // Cleared so that the human's key cannot also steer player 1.
    game.currentKey.clear();
  }
  for (int player = 1; player <= 2; ++player) {
    if (game.cpuLevel == 0) {
      HandlePlayerKey(player);
    } else if (player == 1) {
      // Wandering already moves the tank inside this call; the key it returns only fires, asks for
      // the special or is empty.
      game.currentKey = CpuOpponentKey();
      HandlePlayerKey(1);
    }
    const PlayerState& tank = game.players[player];
    DrawTank(player, tank.facing, tank.x, tank.y);
    RunPlayerShots(player);
    DrawHud(player);
  }
  ShowWorkPage();
  // Must follow the copy: it removes this frame's drawing, so that nothing leaves a trail in the
  // next one.
  LoadScreen(game.workFileName, game.WorkPage, 0);
}

void RunBattleLoop() {
  do {
    RunBattleFrame();
  } while (game.players[2].health > 0 && game.players[1].health > 0);
}
