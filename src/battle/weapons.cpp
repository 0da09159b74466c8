/*
 * Turns fire and special actions into launched shots or immediate effects. FireWeapon and
 * SpecialAction first write the muzzle position and a speed into the player's next slot; a helper
 * then completes it, and Launch marks it in flight and moves nextSlot on. Teleport, Beam and
 * Reversal launch nothing: they act at once on a tank's position, its health or the opponent's
 * shots.
 */
#include "battle/weapons.h"

#include "battle/blaster_finish.h"
#include "battle/tanks.h"
#include "frame/game_state.h"
#include "frame/numbers.h"
#include "frame/random.h"
#include "media/music.h"
#include "media/surfaces.h"

namespace {

constexpr const char* kLaunchTune = "mbo1t200l64agfedc";

// Repeated calls give the same slot until AdvanceSlot runs. The ring reuses a slot even if its
// shot is still flying.
ShotSlot& NextSlot(int player) { return game.shots[player][game.players[player].nextSlot]; }

void AdvanceSlot(int player) {
  std::int16_t& next = game.players[player].nextSlot;
  next = next >= kLastShotSlot ? 1 : next + 1;
}

// Puts the slot at the point just outside the tank's picture in its facing.
void PlaceAtMuzzle(int player, ShotSlot& slot) {
  const PlayerState& me = game.players[player];
  int dx = 0;
  int dy = 0;
  FacingVector(me.facing, dx, dy);
  slot.x = Wrap16(me.x + 10L + 11L * dx);
  slot.y = Wrap16(me.y + 10L + 11L * dy);
}

// Position and speed must already be in the next slot, because this sets neither and then moves
// nextSlot on.
void Launch(int player, int kind, int dx, int dy) {
  ShotSlot& slot = NextSlot(player);
  slot.kind = Wrap16(kind);
  slot.dx = Wrap16(dx);
  slot.dy = Wrap16(dy);
  slot.state = 1;
  AdvanceSlot(player);
}

void FireSpread(int player, int fdx, int fdy) {
  for (int n = 1; n <= 3; ++n) {
    ShotSlot& slot = NextSlot(player);
    // Each shot needs its own position and speed, since the Launch before it moved on to another
    // slot.
    PlaceAtMuzzle(player, slot);
    slot.speed = game.weaponTable.speed[2];
    // The three shots fan out one pixel per step across the line of fire.
    if (fdx != 0) {
      Launch(player, 2, fdx, n - 2);
    } else {
      Launch(player, 2, n - 2, fdy);
    }
  }
}

void Teleport(int player) {
  NextSlot(player).kind = 7;
  PlayerState& me = game.players[player];
  // With Rnd from 0 to below 1, x falls in 21..278 and y in 1..178, inside the limits of
  // KeepTankOnField.
  me.x = Wrap16(FloorInt(Rnd() * 258.0f + 21.0f));
  me.y = Wrap16(FloorInt(Rnd() * 178.0f + 1.0f));
}

// Traced whole within one key handling; it shows with the frame being built.
void FireBeam(int player, int fdx, int fdy) {
  ShotSlot& slot = NextSlot(player);
  const int opponent = 3 - player;
  slot.state = 1;
  slot.dx = Wrap16(fdx);
  slot.dy = Wrap16(fdy);
  // Each step goes one pixel along the facing, so the beam ends at the opponent or at the field's
  // edge. The slot is left at state 0 and nextSlot unmoved, so no shot stays behind.
  while (slot.state != 0) {
    slot.x = Wrap16(slot.x + slot.dx);
    slot.y = Wrap16(slot.y + slot.dy);
    if (slot.x < 21 || slot.x > 294 || slot.y < 1 || slot.y > 199) slot.state = 0;
    // Sideways drift of -1, 0 or 1 for the next step: Rnd 0.9 gives 1.7, floored to 1.
    const std::int16_t jitter = Wrap16(FloorInt(Rnd() * 3.0f - 1.0f));
    if (fdx != 0) {
      slot.dx = Wrap16(fdx);
      slot.dy = jitter;
    } else {
      slot.dy = Wrap16(fdy);
      slot.dx = jitter;
    }
    if (TankPixelHit(opponent, slot.x, slot.y) == 1) {
      PlayerState& foe = game.players[opponent];
      foe.health = Wrap16(foe.health - game.weaponTable.damage[7]);
      PlayTune(kHitTune);
      slot.state = 0;
      LowerHealthBar(opponent, 8);
    }
    PlotPixel(game.WorkPage, game.pageOffset, slot.x, slot.y, static_cast<int>(44 - FloorInt(Rnd() * 2.0f)));
  }
}

void FireCluster(int player, int fdx, int fdy) {
  ShotSlot& slot = NextSlot(player);
  // UpdateShot flies the shell as kind 6 until its speed runs out, then bursts it.
  slot.flightKind = 6;
  slot.speed = game.weaponTable.speed[9];
  Launch(player, 9, fdx, fdy);
}

void ReverseShots(int opponent) {
  for (int s = 1; s <= kLastShotSlot; ++s) {
    ShotSlot& slot = game.shots[opponent][s];
    // A Homing shot still aims at its target on each update, but a negative speed carries it away.
    slot.speed = Wrap16(-static_cast<long>(slot.speed));
  }
}

}  // namespace

void FacingVector(int facing, int& dx, int& dy) {
  dx = facing == 1 ? -1 : facing == 2 ? 1 : 0;
  dy = facing == 3 ? -1 : facing == 4 ? 1 : 0;
}

void FireWeapon(int player) {
  PlayTune(kLaunchTune);
  const PlayerState& me = game.players[player];
  ShotSlot& slot = NextSlot(player);
  PlaceAtMuzzle(player, slot);
  slot.speed = game.weaponTable.speed[me.weapon];
  int fdx = 0;
  int fdy = 0;
  FacingVector(me.facing, fdx, fdy);
  switch (me.weapon) {
    case 1:
    case 3:
    case 4:
      Launch(player, me.weapon, fdx, fdy);
      break;
    case 2:
      FireSpread(player, fdx, fdy);
      break;
    case 5:
      slot.angle = 1;
      // No direction of travel: Orbit sets the position anew on each update.
      Launch(player, 5, 0, 0);
      break;
    case 6:
      slot.speed = game.weaponTable.speed[6];
      Launch(player, 6, fdx, fdy);
      break;
    case 7:
      Teleport(player);
      break;
    default:
      break;
  }
}

void SpecialAction(int player) {
  PlayTune(kLaunchTune);
  ShotSlot& slot = NextSlot(player);
  PlaceAtMuzzle(player, slot);
  slot.speed = game.weaponTable.speed[game.players[player].weapon];
  if (BlasterTriggers(player)) {
    BlasterFinish(player);
    return;
  }
  UseSpecial(player);
}

// Beam and Cluster start from the position SpecialAction has put into the next slot. A specialKind
// outside 1..3 returns before the count goes down.
void UseSpecial(int player) {
  if (game.blasterFinished != 0) return;
  PlayerState& me = game.players[player];
  int fdx = 0;
  int fdy = 0;
  FacingVector(me.facing, fdx, fdy);
  switch (me.specialKind) {
    case 1:
      FireBeam(player, fdx, fdy);
      break;
    case 2:
      FireCluster(player, fdx, fdy);
      break;
    case 3:
      ReverseShots(3 - player);
      break;
    default:
      return;
  }
  me.specialsLeft = Wrap16(me.specialsLeft - 1);
}
