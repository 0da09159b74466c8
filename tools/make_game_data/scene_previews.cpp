/*
 * Stages sample moments of the game and saves them as PNGs, using the game's own loaders and
 * drawing routines. WriteScenePreviews runs the scenes inside a headless platform session whose
 * directory is the generated game directory, so the data files have to exist by then. Most scenes
 * reset the global game state, fill in the fields they need, draw on a page and pass a copy of it
 * to WritePreview with a matching palette. The tank and glyph sheets are laid out on a Canvas
 * instead.
 */
#include "scene_previews.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "art_source.h"
#include "battle/battle_loop.h"
#include "battle/tanks.h"
#include "frame/game_state.h"
#include "frontend/main_menu.h"
#include "frontend/options.h"
#include "frontend/special_selection.h"
#include "frontend/tank_selection.h"
#include "game_palettes.h"
#include "media/glyph_text.h"
#include "media/screen_files.h"
#include "media/sprite_tables.h"
#include "media/surfaces.h"
#include "output.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

Canvas FromSurface(const Surface& surface) {
  Canvas canvas;
  for (int i = 0; i < kWidth * kHeight; ++i) canvas.pixels[i] = surface[i];
  return canvas;
}

// Sprite tables are indexed [frame][x][y] with x and y from 1, so entry 0 is left out of the size.
// Zero pixels are skipped and the background shows through.
template <typename Table>
void PlotSprite(const Table& table, int frame, int x0, int y0) {
  const int size = static_cast<int>(table[0].size()) - 1;
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      if (table[frame][x][y] != 0) PlotPixel(game.WorkPage, 0, x0 + x, y0 + y, table[frame][x][y]);
    }
  }
}

// A handful of stars as the menu draws them: only over darker background colours.
void Stars(Surface& page) {
  // Made anew from 7 on each call, so every menu page starts its stars from the same state.
  Dice dice(7);
  for (int n = 0; n < 40; ++n) {
    const int colour = 4 + dice.Roll(27);
    // Brighter stars are larger: colours below 10 are a single pixel, while 25 gives size 2, a
    // square of 5 x 5.
    const int size = colour / 10;
    const int x = dice.Roll(320);
    const int y = dice.Roll(200);
    for (int i = -size; i <= size; ++i) {
      for (int j = -size; j <= size; ++j) {
        if (colour > ReadPixel(page, 0, x + i, y + j)) PlotPixel(page, 0, x + i, y + j, colour);
      }
    }
  }
}

void MenuScenes(const std::string& previewDir) {
  game = GameState{};
  LoadScreen("menuscn", game.WorkPage, 0);
  Stars(game.WorkPage);
  game.menuItem = 1;
  DrawGlyphText(kCursorMarker, 10, 8, game.WorkPage, 0);
  WritePreview(previewDir + "/scene-menuscn.png", FromSurface(game.WorkPage), MenuPalette());

  // Players and actions count from 1, so slot 0 is only a filler and a is shifted by one:
  // KeyBindings[2][1] becomes '4'.
  const char* keys[3] = {"", "adwsqrez", "46825-+0"};
  for (int p = 1; p <= 2; ++p) {
    for (int a = 1; a <= 8; ++a) game.KeyBindings[p][a] = keys[p][a - 1];
    game.players[p].maxHealth = 50;
    game.players[p].moveStep = 5;
  }
  game.keyCursor1 = 1;
  game.keyCursor2 = 6;
  game.specialsPerMatch = 12;
  for (int page = 1; page <= 2; ++page) {
    const std::string name = "optsscn" + std::to_string(page);
    LoadScreen(name, game.WorkPage, 0);
    Stars(game.WorkPage);
    // DrawOptionsPage takes no arguments, so the page and the chosen line have to be in game
    // before the call.
    game.menuScreen = static_cast<std::int16_t>(page);
    game.menuItem = 3;
    DrawOptionsPage();
    WritePreview(previewDir + "/scene-" + name + ".png", FromSurface(game.WorkPage), MenuPalette());
  }
}

void SelectionScene(const std::string& previewDir) {
  game = GameState{};
  // The same corners as kTankPlaces in selection_picture.cpp; the two tables have to change
  // together, or the tanks miss their plates.
  constexpr std::array<std::array<int, 2>, 6> kPlaces{{{35, 69}, {148, 70}, {263, 70}, {35, 109}, {148, 110}, {263, 110}}};
  // Loads each tank's facing 3, up, into player 1's slot t, so that DrawTank(1, t, ...) below can
  // show six different tanks.
  for (int t = 1; t <= 6; ++t) LoadTankPicture(t, 3, 1, t);
  LoadScreen("choostnk", game.WorkPage, 0);
  for (int t = 1; t <= 6; ++t) DrawTank(1, t, kPlaces[t - 1][0], kPlaces[t - 1][1]);
  DrawSpecialIcons();
  // The preview is taken from video memory, so the finished page has to be copied there first.
  CopyPage(game.WorkPage, VideoMemory(), "tempsave.pcx");
  DrawSelectionMarker(1);
  DrawSelectionMarker(5 + 6);
  // The corners match the icon plates: 135 + 50 = 185 for the middle one above, 28 + 50 = 78 for
  // the left one below.
  ScreenLine(135, 2, 185, 37, 40, 1);
  ScreenLine(28, 164, 78, 199, 40, 1);
  Palette palette = StandardPalette();
  // Fills entries 1 to 5 with blue, 6 to 10 with red and 11 to 15 with green, at levels 12, 24,
  // 36, 48 and 60, within the six-bit limit of 63.
  for (int i = 0; i < 5; ++i) {
    const int level = 12 * (i + 1);
    palette[1 + i] = {0, 0, level};
    palette[6 + i] = {level, 0, 0};
    palette[11 + i] = {0, level, 0};
  }
  WritePreview(previewDir + "/scene-choostnk.png", FromSurface(VideoMemory()), palette);
}

void BattleScene(const std::string& previewDir, int map) {
  game = GameState{};
  InitSpriteTables();
  const int tank1 = map;
  // The players' tanks are two apart, 1 and 3 on map 1 up to 4 and 6 on map 4, so the four scenes
  // together show all six.
  const int tank2 = map + 2 > 6 ? map - 4 : map + 2;
  // Here the slot is the facing, so the second argument of DrawTank picks the direction.
  for (int f = 1; f <= 4; ++f) {
    LoadTankPicture(tank1, f, 1, f);
    LoadTankPicture(tank2, f, 2, f);
  }
  const std::string name = "map0" + std::to_string(map);
  LoadScreen(name, game.WorkPage, 0);
  game.players[1] = PlayerState{2, 21, 79, 21, 79, 5, 3, 50, 50, 1, 3, 1};
  game.players[2] = PlayerState{1, 279, 79, 279, 79, 5, 7, 50, 50, 1, 24, 2};
  DrawTank(1, 2, 60, 40);
  DrawTank(1, 3, 21, 79);
  DrawTank(2, 1, 279, 79);
  DrawTank(2, 4, 200, 150);
  for (int p = 1; p <= 2; ++p) DrawHud(p);
  PlotSprite(ShotSprites, 1, 90, 86);
  PlotSprite(ShotSprites, 2, 110, 86);
  for (int f = 1; f <= 8; ++f) PlotSprite(MissileSprites, f, 120 + 10 * f, 60);
  PlotSprite(OrbiterSprites, 1, 70, 120);
  PlotSprite(OrbiterSprites, 2, 82, 120);
  PlotSprite(MineSprites, 1, 160, 120);
  PlotSprite(BurstSprite, 1, 250, 86);
  for (int x = 278, y = 170; x > 120; --x) {
    // The step is -1, 0 or 1 by the remainder of x: y goes from 170 to 171 at x 278, stays at 277
    // and is back at 170 at 276. The line wobbles but doesn't drift.
    y += (x * 7 % 3) - 1;
    PlotPixel(game.WorkPage, 0, x, y, 43 + x % 2);
  }
  for (int r = 150; r <= 190; ++r) {
    for (int c = 30; c <= 70; ++c) {
      // Distance from (50, 170), rounded to the nearest whole number. The disc is colour 52 up to
      // distance 16, then rises to 55 at 19.
      const int d = static_cast<int>(std::sqrt((c - 50) * (c - 50) + (r - 170) * (r - 170)) + 0.5);
      if (d < 20) PlotPixel(game.WorkPage, 0, c, r, std::max(52, d + 36));
    }
  }
  Palette palette = MapPalette(map);
  DrawGlyphText("Paused", 15, 10, game.WorkPage, 155);
  WritePreview(previewDir + "/scene-" + name + ".png", FromSurface(game.WorkPage), palette);
}

// Every tank facing up at three times the size, and its four facings as the game draws them.
void TankSheet(const std::string& previewDir) {
  game = GameState{};
  Canvas sheet;
  FillBox(sheet, 0, 0, kWidth - 1, kHeight - 1, colour::kSteel + 3);
  for (int t = 1; t <= 6; ++t) {
    // Three tanks to a row: tank 5 gets x0 = 110 and y0 = 102.
    const int x0 = ((t - 1) % 3) * 106 + 4;
    const int y0 = ((t - 1) / 3) * 100 + 2;
    for (int f = 1; f <= 4; ++f) {
      // Each facing overwrites the same slot, so its pixels have to be copied to the sheet before
      // the next load.
      LoadTankPicture(t, f, 1, 1);
      for (int i = 1; i <= 20; ++i) {
        for (int j = 1; j <= 20; ++j) {
          const int c = game.TankImages[1][1][i][j];
          if (c == 0) continue;
          // Only the up facing is enlarged. Its blocks fill y0 to y0 + 59, which leaves room for
          // the small pictures from y0 + 71.
          if (f == 3) FillBox(sheet, x0 + 3 * i, y0 + 3 * j - 3, x0 + 3 * i + 2, y0 + 3 * j - 1, c);
          sheet.Set(x0 + (f - 1) * 24 + i, y0 + 70 + j, c);
        }
      }
    }
  }
  WritePreview(previewDir + "/sheet-tanks.png", sheet, StandardPalette());
}

// Every glyph as the game letters it, at twice the size, 64 codes a sheet.
void GlyphSheets(const std::string& previewDir) {
  for (int sheet = 0; sheet < 4; ++sheet) {
    Surface page{};
    for (int k = 0; k < 64; ++k) {
      // Eight by eight glyphs are spaced to stay within the page's top left quarter, the only part
      // the doubling below reads. The last starts at column 14.5 and row 7.8, about pixel (130,
      // 85).
      DrawGlyphText(std::string(1, static_cast<char>(sheet * 64 + k)), 0.5f + 2.0f * static_cast<float>(k % 8),
                    0.1f + 1.1f * static_cast<float>(k / 8), page, 0);
    }
    Canvas zoomed;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) zoomed.Set(x, y, page[(y / 2) * kWidth + x / 2]);
    }
    WritePreview(previewDir + "/sheet-glyphs" + std::to_string(sheet + 1) + ".png", zoomed, MenuPalette());
  }
}

}  // namespace

void WriteScenePreviews(const std::string& gameDir, const std::string& previewDir) {
  platform::headless::Options options;
  options.dir = gameDir;
  const int status = platform::headless::Run(options, [&] {
    MenuScenes(previewDir);
    SelectionScene(previewDir);
    TankSheet(previewDir);
    GlyphSheets(previewDir);
    for (int map = 1; map <= 4; ++map) BattleScene(previewDir, map);
  });
  if (status != 0) ToolFailure("the scene previews stopped with status " + std::to_string(status));
}
