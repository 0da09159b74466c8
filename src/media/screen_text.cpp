// The adapter's text output: a 40 x 25 grid of 8 x 8 cells with a cursor and a colour.
#include <algorithm>
#include <cstddef>

#include "frame/fatal_error.h"
#include "media/adapter_font.h"
#include "media/surfaces.h"

namespace {

constexpr int kTextColumns = 40;
constexpr int kTextRows = 25;
constexpr int kCell = 8;

// Both count from 1. NewTextRow takes the row no further than 25, but the column may rest at 41
// after a full row.
int cursorRow = 1;
int cursorColumn = 1;
std::uint8_t textColour = 15;

void ScrollTextRow() {
  Surface& screen = VideoMemory();
  constexpr std::ptrdiff_t kRowBytes = kScreenWidth * kCell;
  constexpr std::ptrdiff_t kScreenBytes = kScreenWidth * kScreenHeight;
  // Source and target overlap; a forward copy is right here because the target lies at the lower
  // address.
  std::copy(screen.begin() + kRowBytes, screen.begin() + kScreenBytes, screen.begin());
  std::fill(screen.begin() + (kScreenBytes - kRowBytes), screen.begin() + kScreenBytes, std::uint8_t{0});
}

void NewTextRow() {
  cursorColumn = 1;
  // On row 25 the picture moves up and the cursor stays, so DrawCell gets no row below the grid.
  if (cursorRow == kTextRows) {
    ScrollTextRow();
  } else {
    ++cursorRow;
  }
}

// The adapter paints the whole cell: glyph pixels in the text colour, the rest black.
void DrawCell(unsigned char code) {
  const AdapterGlyph& glyph = AdapterFontGlyph(code);
  Surface& screen = VideoMemory();
  const int left = (cursorColumn - 1) * kCell;
  const int top = (cursorRow - 1) * kCell;
  for (int row = 0; row < kCell; ++row) {
    for (int column = 0; column < kCell; ++column) {
      // Bit 7 is the leftmost pixel: a glyph row of 0x81 sets columns 0 and 7.
      const bool set = (glyph[static_cast<std::size_t>(row)] & (0x80 >> column)) != 0;
      screen[static_cast<std::size_t>(kScreenWidth * (top + row) + left + column)] = set ? textColour : 0;
    }
  }
}

}  // namespace

void SetTextColour(int colour) { textColour = static_cast<std::uint8_t>(colour); }

void SetTextCursor(int row, int column) {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) {
    FatalError(kIllegalFunctionCall, "SetTextCursor");
  }
  cursorRow = row;
  cursorColumn = column;
}

void PrintText(const std::string& text) {
  for (const char character : text) {
    // Wrapping waits for the next character, so 40 characters from column 1 end with a single
    // advance, while a 41st starts another row first.
    if (cursorColumn > kTextColumns) NewTextRow();
    DrawCell(static_cast<unsigned char>(character));
    ++cursorColumn;
  }
  // Empty text still moves the cursor down a row.
  NewTextRow();
}
