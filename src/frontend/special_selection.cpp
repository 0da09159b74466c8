/*
 * Draws the three special icons for both players and runs the choice between them. The icons go
 * into WorkPage once, while frames and markers are drawn on the screen, so showing the page again
 * wipes the old ones before the next are drawn. ChooseSpecials offers the same key to each
 * undecided player in turn and stores the results only when both have picked.
 */
#include "frontend/special_selection.h"

#include <string>

#include "battle/battle_loop.h"
#include "frame/game_state.h"
#include "frame/item_reader.h"
#include "frame/keyboard.h"
#include "frame/numbers.h"
#include "frame/random.h"
#include "frontend/tank_selection.h"
#include "media/music.h"
#include "media/palette.h"
#include "media/surfaces.h"
#include "platform/platform.h"

namespace {

// The left column of icon n: 28, 135, 241.
int IconColumn(int n) {
  // Icon 3 comes to 241.998, so the floor matters: rounding would put it at 242.
  float left = 56.666f * static_cast<float>(n) + static_cast<float>(50 * n) - 78.0f;
  return static_cast<int>(FloorInt(left));
}

// Scales the colour's distance from 16 to k tenths, shading an icon's edge.
int Shade(int colour, int k) {
  // Colour 26 with k = 7 becomes 23. Colours below 16 move up towards it: 6 becomes 9.
  return Cint(static_cast<float>((colour - 16) * k) / 10.0f + 16.0f);
}

// The icon's edge shading for a transparent pixel: a column rule, then a row rule.
int ShadeEdge(int colour, int c, int r) {
  // The row rule works on the column rule's result, so a corner is shaded twice: at c = 0, r = 0
  // colour 36 becomes 30 and then 26.
  if (c == 0) {
    colour = Shade(colour, 7);
  } else if (c == 1) {
    colour = Shade(colour, 9);
  } else if (c == 49 && r < 35) {
    colour = Shade(colour, 6);
  } else if (c == 50 && r < 35) {
    colour = Shade(colour, 4);
  }
  // The row rules each leave out one column, so the pixel at c = 1, r = 0 gets the column rule
  // alone.
  if (r == 0 && c != 1) {
    colour = Shade(colour, 7);
  } else if (r == 1 && c != 2) {
    colour = Shade(colour, 9);
  } else if (r == 33 && c != 49) {
    colour = Shade(colour, 6);
  } else if (r == 34 && c != 50) {
    colour = Shade(colour, 4);
  }
  return colour;
}

void PickSpecial(int& picked) {
  picked = 1;
  PlayTune(kPickTune);
}

// One player's turn with currentKey, whose bindings match as in battle; false on Escape.
bool SpecialChoiceTurn(int player, int& special, int& picked) {
  // Moves and picks use the translated key, Escape the raw one. The bindings are tested first, so
  // Escape backs out only when it matches none of them.
  const std::string key = PlayerKey(game.currentKey);
  if (key == BindingKey(player, 1)) {
    special = special == 1 ? 3 : special - 1;
  } else if (key == BindingKey(player, 2)) {
    special = special == 3 ? 1 : special + 1;
  } else if (key == BindingKey(player, 5)) {
    PickSpecial(picked);
  } else if (game.currentKey == "\x1b") {
    return false;
  }
  return true;
}

}  // namespace

void DrawSpecialIcons() {
  for (int n = 1; n <= 3; ++n) {
    // Holds 51 columns of 36 values, read column by column; the loops must keep this order.
    TextItems icon("tanks\\chswpn" + std::string(1, static_cast<char>('0' + n)) + ".arr");
    int left = IconColumn(n);
    for (int c = 0; c <= 50; ++c) {
      for (int r = 0; r <= 35; ++r) {
        // Read once for both copies, as the items can only be taken in sequence.
        int value = icon.ReadInteger();
        for (int top : {1, 164}) {
          // The lower copy would put its last row, r = 35, on 199, so that row is dropped there.
          if (top + r >= 199) continue;
          int x = left + c;
          int y = top + r;
          // A 0 is transparent and shows the background darkened or lightened at the edges. Each
          // spot is visited once, so its own shading is never read back.
          int colour = value != 0 ? value : ShadeEdge(ReadPixel(game.WorkPage, 0, x, y), c, r);
          PlotPixel(game.WorkPage, 0, x, y, colour);
        }
      }
    }
  }
}

bool ChooseSpecials(int cursor1, int cursor2) {
  int special1 = 2;
  int special2 = 2;
  int picked1 = 0;
  int picked2 = 0;
  bool computer = game.cpuLevel > 0;
  while (!(picked1 == 1 && picked2 == 1)) {
    ScreenLine(IconColumn(special1), 2, IconColumn(special1) + 50, 37, 40, 1);
    ScreenLine(IconColumn(special2), 164, IconColumn(special2) + 50, 199, 40, 1);
    FlushKeyboard();
    // Once player 2 has picked against the computer, no more keys are needed and the loop must not
    // wait.
    if (!(computer && picked2 == 1)) game.currentKey = WaitKeyLowered();
    if (picked1 == 0 && computer && picked2 == 1) {
      // The computer confirms its random pick whatever player 1's keys are.
      special1 = static_cast<int>(FloorInt(Rnd() * 3.0f + 1.0f));
      PickSpecial(picked1);
    } else if (picked1 == 0 && !SpecialChoiceTurn(1, special1, picked1)) {
      return false;
    }
    if (picked2 == 0 && !SpecialChoiceTurn(2, special2, picked2)) return false;
    ShowWorkPage();
    DrawSelectionMarker(cursor2 + 6);
    DrawSelectionMarker(cursor1);
  }
  // Written only here, so backing out leaves the earlier choices as they were.
  game.players[1].specialKind = static_cast<std::int16_t>(special1);
  game.players[2].specialKind = static_cast<std::int16_t>(special2);
  ReadDacPalette();
  FadeOut();
  return true;
}
