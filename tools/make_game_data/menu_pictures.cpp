/*
 * Composes the still parts of the main menu and the two options pages: frame, heading or title,
 * panel, labels, hints and empty value boxes. Each picture starts from a new canvas and is painted
 * back to front, so the panel has to be drawn before the labels and boxes that lie on it. Rows are
 * placed by text cell, 9 pixels wide and 11 high, to line up with what the game adds later.
 */
#include <string>

#include "game_palettes.h"
#include "pictures.h"

namespace {

// The main menu and the options pages: marker and values are drawn by the game
// at these cells, the labels stand right of the marker and clear of the values.
constexpr int kMenuFirstRow = 8;
constexpr int kMenuLabelColumn = 14;
constexpr int kOptionsFirstRow = 7;
constexpr int kOptionsLabelColumn = 10;

constexpr int kMenuPanelFill = 3;

// Takes fractions of a cell and drops the part pixel: column 23.5 is 211.5 and gives 211.
int CellLeft(double column) { return static_cast<int>(9 * column); }
int CellTop(double row) { return static_cast<int>(11 * row); }

// Centres a line set at the narrower advance of 8. Glyph columns count from 1, so ink starts one
// pixel right of x, and the -1 makes up for that.
void Hint(Canvas& canvas, const ArtKit& art, const std::string& text, int y) {
  Letter(canvas, art.glyphs, text, (kWidth - TextWidth(text, 8)) / 2 - 1, y, TextRampPaint, 8);
}

// A double line round the picture, in colours above the stars'.
void MenuFrame(Canvas& canvas) {
  // The second box is inset by two, which leaves a one-pixel gap that makes the line double.
  FrameBox(canvas, 0, 0, kWidth - 1, kHeight - 1, colour::kSteel + 6);
  FrameBox(canvas, 2, 2, kWidth - 3, kHeight - 3, colour::kSteel + 3);
}

}  // namespace

void MenuPanel(Canvas& canvas, int x0, int y0, int x1, int y1) {
  // filled with a colour of the star ramp's dark end, so all but the faintest stars cross it
  Bevel(canvas, x0, y0, x1, y1, kMenuPanelFill, colour::kSteel + 11, colour::kSteel + 2);
  FrameBox(canvas, x0 + 2, y0 + 2, x1 - 2, y1 - 2, colour::kSteel + 4);
}

void MenuBackdrop(Canvas& canvas, const ArtKit& art, const std::string& heading) {
  MenuFrame(canvas);
  const int scale = 2;
  LetterLarge(
      canvas, art.glyphs, heading, CentredLargeLeft(heading, scale), 4, scale,
      [](int glyphRow, int subRow) { return colour::kBrass + 15 - glyphRow - (subRow == 1 ? 1 : 0); },
      colour::kNight);
}

Canvas MenuPicture(const ArtKit& art) {
  Canvas canvas;
  MenuFrame(canvas);
  const std::string title = "GRAVLOK";
  const int scale = 4;
  LetterLarge(
      canvas, art.glyphs, title, CentredLargeLeft(title, scale), 6, scale,
      [](int glyphRow, int subRow) {
        // Multiplying before dividing makes the steps alternate: glyph rows 1, 2, 3 and 4 begin at
        // ramp offsets 15, 14, 12 and 11. The lower half of each 4-pixel block is one step darker.
        const int shade = colour::kBrass + 15 - (glyphRow - 1) * 3 / 2 - subRow / 2;
        return subRow == 0 && glyphRow == 1 ? colour::kBrass + 15 : shade;
      },
      colour::kNight + 1);
  Hint(canvas, art, "Two tanks. One keyboard.", 52);
  // The four label rows fill y 88 to 131, and the margin of 6 gives a panel from 82 to 138.
  MenuPanel(canvas, 96, CellTop(kMenuFirstRow) - 6, 252, CellTop(kMenuFirstRow + 4) + 6);
  const char* labels[] = {"Start a match", "Options", "About", "Quit"};
  for (int line = 0; line < 4; ++line) {
    LetterAtCell(canvas, art.glyphs, labels[line], kMenuLabelColumn, kMenuFirstRow + line);
  }
  // player 1's blue on the left, player 2's red on the right
  DrawTankPicture(canvas, art.tanks[1].facings[2], 36, 88, 2);
  // Facing left, towards the other tank. At scale 2 the tanks cover x 37 to 76 and 263 to 302,
  // clear of the panel at 96 to 252.
  DrawTankPicture(canvas, art.tanks[0].facings[1], 262, 88, 2);
  Hint(canvas, art, "Up/Down choose   Enter select", 168);
  return canvas;
}

Canvas OptionsPicture(const ArtKit& art, int page) {
  Canvas canvas;
  MenuBackdrop(canvas, art, page == 1 ? "OPTIONS" : "KEYS & MATCH");
  Hint(canvas, art, page == 1 ? "Health and speed of each tank" : "Keys, battlefield and opponent", 38);
  // Page 2 has column heads in the row above the first line, so its panel starts at y 62 instead
  // of 71.
  const int top = page == 1 ? CellTop(kOptionsFirstRow) - 6 : CellTop(kOptionsFirstRow - 1) - 4;
  MenuPanel(canvas, 58, top, 256, CellTop(kOptionsFirstRow + 6) + 4);
  if (page == 1) {
    const char* labels[] = {"Player 1 health", "Player 2 health", "Player 1 speed", "Player 2 speed",
                            "Keys and more ->", "Back to menu"};
    for (int line = 0; line < 6; ++line) {
      const int y = CellTop(kOptionsFirstRow + line);
      // At the usual advance of 9 the 15 characters of "Player 1 health" would reach the value box
      // at x 225; at 8 they end near 211.
      Letter(canvas, art.glyphs, labels[line], CellLeft(kOptionsLabelColumn) + 1, y, TextRampPaint, 8);
      if (line < 4) FillBox(canvas, CellLeft(25), y + 1, CellLeft(27) + 2, y + 11, 1);
    }
    Hint(canvas, art, "Left/Right change a value", 160);
    Hint(canvas, art, "Speed is the step per key", 172);
  } else {
    Letter(canvas, art.glyphs, "Action", CellLeft(14), CellTop(6), TextRampPaint, 8);
    Letter(canvas, art.glyphs, "Key", CellLeft(23.5), CellTop(6), TextRampPaint, 8);
    const char* labels[] = {"P1", "P2", "Battlefield", "Specials", "Computer", "Back"};
    for (int line = 0; line < 6; ++line) {
      const int y = CellTop(kOptionsFirstRow + line);
      LetterAtCell(canvas, art.glyphs, labels[line], kOptionsLabelColumn, kOptionsFirstRow + line);
      // The box covers a glyph's eleven rows, y + 1 to y + 11, so boxes of neighbouring lines
      // touch without overlapping. "Back" has no value and gets none.
      if (line < 5) FillBox(canvas, CellLeft(24), y + 1, CellLeft(27) + 2, y + 11, 1);
    }
    Hint(canvas, art, "Left/Right: action or value", 151);
    Hint(canvas, art, "Enter on P1/P2, then the new key", 162);
    Hint(canvas, art, "Battlefield 0 = random", 173);
    Hint(canvas, art, "Computer 1-6 plays Player 1", 184);
  }
  return canvas;
}
