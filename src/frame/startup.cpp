/*
 * Takes the program from launch to the menu: the global game is reset, filled with defaults and
 * saved settings, the title is shown, and control passes to the menu loop for good.
 */
#include "frame/startup.h"

#include "frame/game_state.h"
#include "frame/random.h"
#include "frame/settings.h"
#include "frontend/main_menu.h"
#include "frontend/title.h"
#include "media/music.h"
#include "media/palette.h"
#include "media/sprite_tables.h"
#include "media/surfaces.h"
#include "platform/platform.h"

namespace {

constexpr std::int16_t kWeaponDamage[] = {0, 4, 2, 7, 1, 2, 10, 1, 3, 6, 5};
constexpr std::int16_t kWeaponSpeed[] = {0, 5, 4, 2, 1, 10, 7, 1, 1, 10, 1};
// Actions 1..8 of players 1 and 2.
constexpr const char* kDefaultBindings[kPlayers] = {"", "adwsqrez", "46825-+0"};

}  // namespace

void RunProgram() {
  platform::RunProgram("intro.exe");
  // Every run starts from zero, also when tests run the program twice in one process.
  game = GameState{};
  ResetMusicPlayer();
  InitGame();
  RunTitle();
  ClearScreen();
  ApplyPalette();
  RunMenu();
}

void InitGame() {
  SeedRandom(platform::ClockSeconds());
  // Points into game itself, so it has to be set after RunProgram's reset, which would overwrite
  // it.
  game.pageSegment = &game.WorkPage;
  game.pageOffset = 0;
  LoadPalette("standard");
  ApplyPalette();
  InitSpriteTables();
  game.mapChoice = 0;
  game.keyCursor1 = 1;
  game.keyCursor2 = 1;
  // Kinds count from 1 and slot 0 is padding: kind 3 gets damage 7 and speed 2.
  for (int kind = 1; kind <= 10; ++kind) {
    game.weaponTable.damage[kind] = kWeaponDamage[kind];
    game.weaponTable.speed[kind] = kWeaponSpeed[kind];
  }
  for (int player = 1; player <= 2; ++player) {
    for (int action = 1; action < kActions; ++action) {
      // The string counts from 0 and actions from 1, so player 1's action 5 takes index 4, the q.
      game.KeyBindings[player][action] = kDefaultBindings[player][action - 1];
    }
  }
  ReadSettings();
}
