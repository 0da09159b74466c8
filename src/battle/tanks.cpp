#include "battle/tanks.h"

#include "frame/game_state.h"
#include "frame/numbers.h"
#include "media/screen_files.h"
#include "media/surfaces.h"

void DrawTank(int player, int picture, int x, int y) {
  const auto& image = game.TankImages[player][picture];
  for (int i = 1; i <= 20; ++i) {
    for (int j = 1; j <= 20; ++j) {
      int colour = image[i][j];
      if (colour <= 0) continue;
      // No clipping: the address wraps inside the page's 64 KiB window.
      long offset = 320L * (y + j) + i + x;
      game.WorkPage[static_cast<std::size_t>(offset & 0xFFFF)] = static_cast<std::uint8_t>(colour);
    }
  }
}

int TankPixelHit(int player, int x, int y) {
  const PlayerState& tank = game.players[player];
  int i = x - tank.x;
  int j = y - tank.y;
  if (i < 0 || i > 19 || j < 0 || j > 19) return 0;
  return game.TankImages[player][tank.facing][i][j] != 0 ? 1 : 0;
}

void LowerHealthBar(int player, int entry) {
  SaveScreen("chgpwr", game.WorkPage, 0);
  LoadScreen(game.workFileName, game.WorkPage, 0);

  float share = static_cast<float>(game.players[player].maxHealth) /
                static_cast<float>(game.weaponTable.damage[entry]);
  int hits = Cint(share);
  // hits of 0 would divide by zero: such a hit is fatal, so the whole bar goes.
  int step = hits == 0 ? 100 : 100 / hits;

  int firstColumn = player == 1 ? 1 : 300;
  // The bar moves down by step rows, bottom row first; the top step rows turn
  // black also when step exceeds half the bar.
  for (int r = 199; r >= 99; --r) {
    for (int c = firstColumn; c < firstColumn + 20; ++c) {
      int colour = r - step >= 99 ? ReadPixel(game.WorkPage, 0, c, r - step) : 0;
      PlotPixel(game.WorkPage, 0, c, r, colour);
    }
  }

  SaveScreen(game.workFileName, game.WorkPage, 0);
  LoadScreen("chgpwr", game.WorkPage, 0);
}
