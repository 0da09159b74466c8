/*
 * Flies, draws and ends the shots held in game.shots. Each UpdateShot call handles one slot: it
 * picks the picture, moves the shot, then draws it at the position it had on entry while testing
 * for a hit. State 0 is a free slot, 1 and 2 a flying one, 50 and above a hit, which lasts only
 * until the call ends. CheckShotBounds frees shots that have gone too far.
 */
#include "battle/weapons.h"

#include <cmath>

#include "battle/tanks.h"
#include "frame/game_state.h"
#include "frame/numbers.h"
#include "media/music.h"
#include "media/sprite_tables.h"
#include "media/surfaces.h"

namespace {

// Degrees to radians in single precision, a little under pi / 180: the orbits follow it exactly.
constexpr float kRadiansPerDegree = 0.017452938f;

int Sign(long value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

// MissileSprites frame for a direction of travel; (0, 0) has none of its own.
int MissileFrame(int dx, int dy) {
  static constexpr int kFrames[3][3] = {{5, 3, 6}, {1, 1, 2}, {7, 4, 8}};  // [dx + 1][dy + 1]
  return kFrames[dx + 1][dy + 1];
}

// The two-frame animation of Straight, Spread and Orbiter shots.
int AlternateFrame(ShotSlot& slot, int state0) {
  slot.state = state0 == 1 ? 2 : 1;
  return state0 == 1 ? 1 : 2;
}

int SpritePixel(int kind, int frame, int i, int j) {
  switch (kind) {
    case 1:
    case 2:
      return ShotSprites[frame][i][j];
    case 3:
    case 4:
      return MissileSprites[frame][i][j];
    case 5:
      return OrbiterSprites[frame][i][j];
    default:
      return MineSprites[frame][i][j];
  }
}

// Circles the tank's centre at radius 20: with the tank at (21, 79) and angle 1 the shot lands
// near (51, 89). The angle step comes from the weapon table, not the slot's speed, so a Reversal
// does not turn an Orbiter around.
void Orbit(int player, ShotSlot& slot) {
  const PlayerState& me = game.players[player];
  const float a = static_cast<float>(slot.angle) * kRadiansPerDegree;
  slot.x = Cint(std::cos(a) * 20.0f + static_cast<float>(me.x) + 10.0f);
  slot.y = Cint(std::sin(a) * 20.0f + static_cast<float>(me.y) + 10.0f);
  long angle = slot.angle + game.weaponTable.speed[5];
  if (angle < 0) angle += 360;
  if (angle > 360) angle -= 360;
  slot.angle = Wrap16(angle);
}

// Turns the shell into eight Straight shots, one per direction, in the eight slots after it,
// whatever those hold. Past slot 22 the ring goes on at 1: from slot 20 the fifth fragment lands
// in slot 3.
void BurstCluster(int player, int s) {
  static constexpr int kDirections[9][2] = {{0, 0},  {1, 1},  {1, 0},   {1, -1}, {0, 1},
                                            {0, -1}, {-1, 1}, {-1, 0}, {-1, -1}};
  ShotSlot& shell = game.shots[player][s];
  for (int n = 1; n <= 8; ++n) {
    int t = s + n;
    if (t > kLastShotSlot) t -= kLastShotSlot;
    ShotSlot& fragment = game.shots[player][t];
    fragment.x = shell.x;
    fragment.y = shell.y;
    fragment.speed = game.weaponTable.speed[1];
    fragment.dx = Wrap16(kDirections[n][0]);
    fragment.dy = Wrap16(kDirections[n][1]);
    fragment.kind = 1;
    fragment.state = 1;
  }
  shell.state = 0;
}

}  // namespace

void UpdateShot(int kind, int player, int s) {
  ShotSlot& slot = game.shots[player][s];
  const int opponent = 3 - player;
  const int x0 = slot.x;
  const int y0 = slot.y;
  const int dx0 = slot.dx;
  const int dy0 = slot.dy;
  const int state0 = slot.state;
  // A Cluster shell, kind 9, flies, draws and does damage as the kind in flightKind.
  const int k = slot.kind == 9 ? slot.flightKind : kind;

  int frame = 1;
  int size = 0;
  switch (k) {
    case 1:
    case 2:
      frame = AlternateFrame(slot, state0);
      size = 5;
      break;
    case 3:
    case 4:
      // A Homing shot resting on its target's centre points up.
      frame = MissileFrame(Sign(dx0), Sign(dy0));
      size = 5;
      if (k == 4) {
        const PlayerState& foe = game.players[opponent];
        // The new aim steers this very step, while the picture still shows the old heading.
        slot.dx = Wrap16(Sign(foe.x + 10L - slot.x));
        slot.dy = Wrap16(Sign(foe.y + 10L - slot.y));
      }
      break;
    case 5:
      frame = AlternateFrame(slot, state0);
      size = 6;
      Orbit(player, slot);
      break;
    case 6:
      size = 6;
      // The speed drops before the move, so a mine launched at 3 moves 2, 1 and 0 pixels, then
      // rests.
      if (slot.speed > 0) slot.speed = Wrap16(slot.speed - 1);
      frame = slot.speed != 0 ? 1 : 2;
      break;
    default:
      break;
  }

  // Speeds below 1 include those ReverseShots made negative, so a reversed shell bursts on its
  // next update.
  if (slot.kind == 9 && slot.speed < 1 && slot.flightKind == 6) BurstCluster(player, s);

  if (slot.state < 50) {
    slot.x = Wrap16(slot.x + static_cast<long>(slot.dx) * slot.speed);
    slot.y = Wrap16(slot.y + static_cast<long>(slot.dy) * slot.speed);
  }

  // Every row probes the same line just above the square, so a hit shows in row 1.
  bool pending = false;
  for (int j = 1; j <= size; ++j) {
    for (int i = 1; i <= size; ++i) {
      int colour = 0;
      if (slot.state < 50) {
        colour = SpritePixel(k, frame, i, j);
        if (TankPixelHit(opponent, x0 + i, y0) == 1) {
          // The break ends row 1; from row 2 on the burst is drawn, and its first pixel takes the
          // damage, once. With size 5 the state climbs from 50 over 20 pixels to 70.
          slot.state = 50;
          pending = true;
          break;
        }
      } else {
        colour = BurstSprite[1][i][j];
        if (pending) {
          PlayerState& foe = game.players[opponent];
          foe.health = Wrap16(foe.health - game.weaponTable.damage[k]);
          PlayTune(kHitTune);
          pending = false;
          LowerHealthBar(opponent, k);
        }
        slot.state = Wrap16(slot.state + 1);
      }
      if (colour != 0) PlotPixel(game.WorkPage, game.pageOffset, x0 + i, y0 + j, colour);
    }
  }
  if (slot.state >= 51) slot.state = 0;
}

void CheckShotBounds(int player, int s) {
  ShotSlot& slot = game.shots[player][s];
  if (slot.x < 21 || slot.x > 294 || slot.y < 1 || slot.y > 199) slot.state = 0;
  const PlayerState& me = game.players[player];
  // A Homing shot may be up to 80 pixels from its own tank: 48 across and 64 down give exactly
  // 6400, and it flies on.
  if (slot.kind == 4 && SquaredDistance(slot.x, slot.y, me.x, me.y) > 80 * 80) slot.state = 0;
}
