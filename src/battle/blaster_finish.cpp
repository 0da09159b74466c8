/*
 * Decides when a special becomes the finishing blast, and plays that blast. Overlapping discs are
 * drawn on the work page and shown one by one along the lane ahead of the player, until their
 * centre leaves the field. Then the opponent's health drops to 0, its picture is burnt, and the
 * scene is rebuilt from the field picture. The result stays in the shared game state: the health,
 * the changed tank picture and game.blasterFinished.
 */
#include "battle/blaster_finish.h"

#include <algorithm>
#include <cmath>

#include "battle/battle_loop.h"
#include "battle/tanks.h"
#include "battle/weapons.h"
#include "frame/game_state.h"
#include "frame/numbers.h"
#include "frame/random.h"
#include "media/music.h"
#include "media/screen_files.h"
#include "media/surfaces.h"
#include "platform/platform.h"

namespace {

constexpr const char* kBlastTune = "mbo2t255l64abgfbgcbcgabcgagbggbacggbaa";
constexpr int kRadius = 20;

// Gives the tank's pixels random colours from 15 to 30, then smooths them in three passes. Pixels
// of 0 are skipped throughout, so the outline survives. Only the picture for the current facing
// changes, and it stays changed in game.TankImages.
void BurnPicture(int player) {
  auto& picture = game.TankImages[player][game.players[player].facing];
  for (auto& column : picture) {
    for (std::int16_t& pixel : column) {
      if (pixel != 0) pixel = Wrap16(FloorInt(Rnd() * 16.0f) + 15);
    }
  }
  // In place: pixels visited later already see their softened neighbours.
  for (int pass = 1; pass <= 3; ++pass) {
    // Stopping at 1 and 19 keeps the neighbours within 0 to 20; the outermost pixels keep their
    // random colour.
    for (int i = 1; i <= 19; ++i) {
      for (int j = 1; j <= 19; ++j) {
        if (picture[i][j] == 0) continue;
        int sum = picture[i][j];
        int n = 1;
        for (const int neighbour : {picture[i - 1][j], picture[i + 1][j], picture[i][j - 1], picture[i][j + 1]}) {
          if (neighbour == 0) continue;
          sum += neighbour;
          ++n;
        }
        // The mean counts only pixels that are not 0: a pixel of 20 with neighbours 30, 25, 0 and
        // 0 becomes 75 / 3 = 25.
        picture[i][j] = Cint(static_cast<float>(sum) / static_cast<float>(n));
      }
    }
  }
}

void DrawBothTanks() {
  for (int p = 1; p <= 2; ++p) {
    const PlayerState& tank = game.players[p];
    DrawTank(p, tank.facing, tank.x, tank.y);
  }
}

}  // namespace

bool BlasterTriggers(int player) {
  const PlayerState& me = game.players[player];
  const PlayerState& foe = game.players[3 - player];
  // Holds only while no special has been spent in this match.
  if (me.specialsLeft != game.specialsPerMatch) return false;
  if (foe.health > foe.maxHealth / 10) return false;
  // The foe may be offset by -19 to 29: with me.y at 100, foe.y from 81 to 129 counts as in the
  // lane.
  const bool acrossRows = me.y - 20 < foe.y && foe.y < me.y + 30;
  const bool acrossColumns = me.x - 20 < foe.x && foe.x < me.x + 30;
  switch (me.facing) {
    case 1:
      return acrossRows && foe.x < me.x;
    case 2:
      return acrossRows && foe.x > me.x;
    case 3:
      return acrossColumns && foe.y < me.y;
    case 4:
      return acrossColumns && foe.y > me.y;
    default:
      return false;
  }
}

void BlasterFinish(int player) {
  const PlayerState& me = game.players[player];
  const int opponent = 3 - player;
  PlayTune(kBlastTune);
  DrawBothTanks();

  int dx = 0;
  int dy = 0;
  FacingVector(me.facing, dx, dy);
  // The first centre lies a radius beyond the side of the tank that faces the lane.
  int cx = me.x + 10 + (dx < 0 ? -30 : dx > 0 ? 31 : 0);
  // A tank at y 100 starts the blast at 80 when facing up and at 141 when facing down; across the
  // lane the offset stays 10.
  int cy = me.y + 10 + (dy < 0 ? -30 : dy > 0 ? 31 : 0);

  // The first disc is drawn whole and ahead of the loop, so it appears even when the tank stands
  // so near the edge that the loop never runs.
  DrawBlastDisc(std::max(cy - kRadius, 1), std::min(cy + kRadius, 179), std::max(cx - kRadius, 22),
                std::min(cx + kRadius, 298), cx, cy);
  // Ends only because the centre moves 5 pixels each time, so exactly one of dx and dy must be
  // nonzero.
  while (cy < 199 && cy > 1 && cx < 298 && cx > 21) {
    int firstRow = std::max(cy - kRadius, 1);
    int lastRow = std::min(cy + kRadius, 199);
    int firstColumn = std::max(cx - kRadius, 22);
    int lastColumn = std::min(cx + kRadius, 298);
    // Only the half ahead of the centre, so each disc adds to the band in front.
    if (dx < 0) lastColumn = cx;
    if (dx > 0) firstColumn = cx;
    if (dy < 0) lastRow = cy;
    if (dy > 0) firstRow = cy;
    DrawBlastDisc(firstRow, lastRow, firstColumn, lastColumn, cx, cy);
    cx += 5 * dx;
    cy += 5 * dy;
  }

  game.players[opponent].health = 0;
  // Has to come before the tanks are drawn again below, which is what shows the burnt picture.
  BurnPicture(opponent);

  // Loading the field again clears the discs from the work page.
  LoadScreen(game.workFileName, game.WorkPage, game.pageOffset);
  for (int p = 1; p <= 2; ++p) {
    const PlayerState& tank = game.players[p];
    DrawTank(p, tank.facing, tank.x, tank.y);
    DrawHud(p);
  }
  ShowWorkPage();
  platform::WaitSecondsOrKey(2);
  game.blasterFinished = 1;
}

// Bounds are inclusive and must already be clipped to the field, as both calls above do. Each call
// ends by showing the page, which makes the blast advance on screen disc by disc.
void DrawBlastDisc(int firstRow, int lastRow, int firstColumn, int lastColumn, int cx, int cy) {
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int c = firstColumn; c <= lastColumn; ++c) {
      const float squared = static_cast<float>((c - cx) * (c - cx) + (r - cy) * (r - cy));
      const int d = Cint(std::sqrt(squared));
      // Distances up to 16 share colour 52; 17, 18 and 19 give the rim 53, 54 and 55.
      if (d < kRadius) PlotPixel(game.WorkPage, game.pageOffset, c, r, std::max(d + 36, 52));
    }
  }
  ShowWorkPage();
}
