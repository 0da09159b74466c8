/*
 * Plays player 1's turn for the computer. The rules run in a fixed order, and a higher level gets
 * further down the list; a later rule may overwrite the key, weapon and facing chosen by an
 * earlier one. Facing, weapon and wandering are written straight into the player's state, while
 * firing and the special go back as a key for HandlePlayerKey, so the caller must use that key in
 * the same frame. The tick and the wandering counters live in game and carry over between calls.
 */
#include "battle/cpu_opponent.h"

#include <cstdlib>

#include "battle/movement.h"
#include "battle/weapons.h"
#include "frame/game_state.h"
#include "frame/numbers.h"
#include "frame/random.h"

namespace {

constexpr int kShoot = 5;
constexpr int kSpecial = 8;

// Calls between two actions at each level; levels 5 and 6 act on every call.
int ActionPeriod(int level) {
  switch (level) {
    case 1:
      return 9;
    case 2:
      return 6;
    case 3:
      return 3;
    case 4:
      return 2;
    default:
      return 1;
  }
}

bool CloserThan(long ax, long ay, long bx, long by, long limit) {
  // Comparing squares avoids a root; a distance equal to the limit does not count as closer.
  return SquaredDistance(ax, ay, bx, by) < limit * limit;
}

// Straight or Heavy, equally likely.
std::int16_t AlignedWeapon() { return Wrap16(1 + 2 * FloorInt(Rnd() * 2.0f)); }

bool ShotNearMe(const PlayerState& me) {
  for (int s = 1; s <= kLastShotSlot; ++s) {
    const ShotSlot& shot = game.shots[2][s];
    // Measured to the middle of the tank, 10 pixels in from its corner.
    if (CloserThan(shot.x, shot.y, me.x + 10L, me.y + 10L, 15)) return true;
  }
  return false;
}

void Wander(PlayerState& me, const PlayerState& foe) {
  if (game.cpuMoveCount <= 0) {
    // A draw of 3 keeps the direction for three calls. A draw of 0 still moves once, as the count
    // is lowered only after the move.
    game.cpuMoveCount = Wrap16(FloorInt(Rnd() * 11.0f));
    // In double: in single the largest draw would round up to 5.
    game.cpuMoveDir = Wrap16(FloorInt(Rnd() * 4.0 + 1.0));
  }
  // Close to the foe left and right swap, and up and down stop (and back).
  if (CloserThan(foe.x, foe.y, me.x, me.y, 30)) game.cpuMoveDir = Wrap16(3 - game.cpuMoveDir);
  MoveTank(1, game.cpuMoveDir);  // directions 1..4 are the movement actions; 0 and -1 stand still
  game.cpuMoveCount = Wrap16(game.cpuMoveCount - 1);
}

}  // namespace

std::string CpuOpponentKey() {
  PlayerState& me = game.players[1];
  const PlayerState& foe = game.players[2];
  const int level = game.cpuLevel;
  std::string key;

  game.cpuTick = Wrap16(game.cpuTick + 1);
  // At level 1, counting from 0, eight calls return an empty key and the ninth acts.
  if (game.cpuTick < ActionPeriod(level)) return key;
  game.cpuTick = 0;

  // Answers a close shot before anything else, skipping the wandering and the aiming for this
  // call.
  if (level >= 5 && ShotNearMe(me)) {
    me.weapon = 7;
    return BindingKey(1, kShoot);
  }

  Wander(me, foe);

  const bool columnAligned = foe.x <= me.x && me.x <= foe.x + 20;
  const bool rowAligned = foe.y <= me.y && me.y <= foe.y + 20;
  // With equal rows there is no up or down to face, so the rule is passed over.
  if (columnAligned && me.y != foe.y) {
    me.facing = me.y < foe.y ? 4 : 3;
    me.weapon = AlignedWeapon();
    key = BindingKey(1, kShoot);
  }
  // Checked second, so it wins when the tanks are aligned both ways.
  if (rowAligned && me.x != foe.x) {
    me.facing = me.x < foe.x ? 2 : 1;
    me.weapon = AlignedWeapon();
    key = BindingKey(1, kShoot);
  }
  if (level == 1) return key;

  const bool slotFree = game.shots[1][me.nextSlot].state == 0;
  const long ax = std::abs(me.x - foe.x);
  const long ay = std::abs(me.y - foe.y);
  // Aims along the longer distance: a foe 40 to the right and 60 below is faced downwards. On a
  // tie both blocks run and the sideways one stands.
  if (slotFree && ax <= ay && me.y != foe.y) {
    me.facing = me.y < foe.y ? 4 : 3;
    me.weapon = 2;
    key = BindingKey(1, kShoot);
  }
  if (slotFree && ay <= ax && me.x != foe.x) {
    me.facing = me.x < foe.x ? 2 : 1;
    me.weapon = 2;
    key = BindingKey(1, kShoot);
  }
  if (level == 2) return key;

  // Returns at once with the facing chosen above, so the rules below are reached only while the
  // next slot is still in use.
  if (slotFree) {
    me.weapon = Wrap16(FloorInt(Rnd() * 3.0f + 1.0f));
    return BindingKey(1, kShoot);
  }

  // foe.health <= foe.maxHealth / 10 in exact division.
  if (10L * foe.health <= foe.maxHealth) {
    if (columnAligned && me.y != foe.y) {
      me.facing = me.y < foe.y ? 4 : 3;
      // HandlePlayerKey ignores this key when no specials are left.
      key = BindingKey(1, kSpecial);
    }
    if (rowAligned && me.x != foe.x) {
      me.facing = me.x < foe.x ? 2 : 1;
      key = BindingKey(1, kSpecial);
    }
  }
  if (level == 3) return key;

  // From level 4 on, a foe within 80 replaces even a special chosen just above; the facing is
  // kept.
  if (CloserThan(foe.x, foe.y, me.x, me.y, 80)) {
    me.weapon = 4;
    key = BindingKey(1, kShoot);
  }
  return key;
}
