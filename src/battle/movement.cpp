/*
 * Applies move and weapon actions to the shared tank state, then corrects the position.
 * KeepTankOnField belongs after MoveTank and needs prevX and prevY to hold the position from
 * before the step.
 */
#include "battle/movement.h"

#include "battle/tanks.h"
#include "frame/game_state.h"
#include "frame/numbers.h"
#include "media/music.h"

void MoveTank(int player, int action) {
  PlayerState& tank = game.players[player];
  switch (action) {
    case 1: tank.x = Wrap16(tank.x - tank.moveStep); break;
    case 2: tank.x = Wrap16(tank.x + tank.moveStep); break;
    case 3: tank.y = Wrap16(tank.y - tank.moveStep); break;
    case 4: tank.y = Wrap16(tank.y + tank.moveStep); break;
    default: return;
  }
  // Actions 1..4 are the facing codes too; other actions have returned above without turning the
  // tank.
  tank.facing = static_cast<std::int16_t>(action);
}

// The weapons form a ring: action 6 goes from 1 to 7, action 7 from 7 to 1.
void SelectWeapon(int player, int action) {
  PlayerState& tank = game.players[player];
  if (action == 6) {
    tank.weapon = tank.weapon - 1 < 1 ? 7 : static_cast<std::int16_t>(tank.weapon - 1);
  } else if (action == 7) {
    tank.weapon = tank.weapon + 1 > 7 ? 1 : static_cast<std::int16_t>(tank.weapon + 1);
  }
}

void KeepTankOnField(int player) {
  PlayerState& tank = game.players[player];
  if (tank.x > 279) tank.x = 21;
  if (tank.x < 21) tank.x = 279;
  if (tank.y < 1) tank.y = 179;
  if (tank.y > 179) tank.y = 1;

  int other = 3 - player;
  bool bumped = false;
  for (int i = 1; i <= 20; ++i) {
    for (int j = 1; j <= 20; ++j) {
      // Every overlapping pixel pair restores the position, the later pairs
      // tested at the restored position; the step bumps once however many meet.
      if (TankPixelHit(other, tank.x + i, tank.y + j) == 1 && game.TankImages[player][tank.facing][i][j] != 0) {
        // Only the position goes back; the new facing stays, so a blocked tank still turns.
        tank.x = tank.prevX;
        tank.y = tank.prevY;
        bumped = true;
      }
    }
  }
  if (bumped) PlayTune("mbt255l64o1cgcgcg");
}
