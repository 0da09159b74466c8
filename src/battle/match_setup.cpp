/*
 * Runs a match from tank selection back to the menu. RunBattle resets tanks and shot slots, loads
 * the map and enters the frame loop, taking playPhase from choosing to fighting to menus. An
 * aborted selection skips all that and returns to the menu at once.
 */
#include "battle/match_setup.h"

#include <string>

#include "battle/battle_loop.h"
#include "battle/match_end.h"
#include "frame/game_state.h"
#include "frame/random.h"
#include "frontend/tank_selection.h"
#include "media/palette.h"
#include "media/screen_files.h"
#include "platform/platform.h"

namespace {

// Health is refilled from maxHealth, which must have its final value by now. The tanks start at
// the two ends of the x range KeepTankOnField allows, facing each other.
void ResetPlayers() {
  for (int p = 1; p <= 2; ++p) {
    PlayerState& tank = game.players[p];
    tank.health = tank.maxHealth;
    tank.x = p == 1 ? 21 : 279;
    tank.y = 79;
    tank.prevX = tank.x;
    tank.prevY = tank.y;
    tank.weapon = 1;
    tank.nextSlot = 1;
    tank.facing = p == 1 ? 2 : 1;
    tank.specialsLeft = game.specialsPerMatch;
  }
}

// Only the state: a slot's other fields keep the last match's values.
void FreeShotSlots() {
  for (int p = 1; p <= 2; ++p) {
    for (int slot = 1; slot <= 22; ++slot) game.shots[p][slot].state = 0;
  }
}

void PrepareBattlefield() {
  // 0 asks for a random map: Rnd 0.6 gives 2.4, cut to 2, so map 3, named "map03".
  if (game.mapChoice == 0) game.mapChoice = static_cast<std::int16_t>(static_cast<int>(Rnd() * 4) + 1);
  std::string map = "map";
  map += static_cast<char>('0' + game.mapChoice / 10);
  map += static_cast<char>('0' + game.mapChoice % 10);
  game.workFileName = map;
  LoadScreen(game.workFileName, game.WorkPage, 0);
  // A failed copy is not examined: the first frame's background load reports it.
  static_cast<void>(platform::CopyFile("pcx\\" + map + ".pcx", "pcx\\tmpfight.pcx"));
  ShowWorkPage();
  LoadPalette(map);
  // LowerHealthBar rewrites the file named here during the fight; naming the copy keeps the map's
  // own file unchanged.
  game.workFileName = "tmpfight";
  FadeIn();
}

}  // namespace

void RunBattle() {
  game.playPhase = kPhaseChoosing;
  TankSelection();
  if (game.selectionAborted == 1) {
    game.selectionAborted = 0;
    game.playPhase = kPhaseMenus;
    ReturnToMenuScreen();
    return;
  }
  ResetPlayers();
  game.blasterFinished = 0;
  FreeShotSlots();
  PrepareBattlefield();
  game.playPhase = kPhaseFighting;
  RunBattleLoop();
  game.playPhase = kPhaseMenus;
  ShowMatchResult();
  ReturnToMenuScreen();
}
