/*
 * Runs the screen before a match, where the players choose tanks and then specials, and loads the
 * four pictures of each chosen tank. Six previews are decoded and drawn into WorkPage, a key loop
 * runs until both tanks are confirmed, and the cursors pass on to ChooseSpecials. The
 * confirmations live at file scope because DrawSelectionMarker reads them and is called from both
 * stages. Escape in either stage ends in AbortSelection, which sets the flag in game.
 */
#include "frontend/tank_selection.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/battle_loop.h"
#include "battle/tanks.h"
#include "frame/fatal_error.h"
#include "frame/game_state.h"
#include "frame/item_reader.h"
#include "frame/keyboard.h"
#include "frame/numbers.h"
#include "frame/random.h"
#include "frontend/special_selection.h"
#include "media/music.h"
#include "media/palette.h"
#include "media/screen_files.h"
#include "media/surfaces.h"
#include "platform/platform.h"

namespace {

// Tanks count from 1, in two rows of three; slot 0 is padding.
constexpr int kTankX[7] = {0, 35, 148, 263, 35, 148, 263};
constexpr int kTankY[7] = {0, 69, 70, 70, 109, 110, 110};
constexpr int kMarkerX[3] = {15, 129, 244};
// Rows 70 and 110 hold player 1's markers for the two tank rows, 90 and 130 player 2's.
constexpr int kMarkerY[4] = {70, 110, 90, 130};

// The choices of the running selection, which the markers show.
int chosen1 = 0;
int chosen2 = 0;

// A buffer larger than one 64 KiB segment cannot be reserved.
constexpr float kMaxBufferUnits = 16384;

// Low byte first: 0x34, 0x12 gives 0x1234. The caller makes sure that at + 1 is inside the buffer.
int ReadWord(const std::vector<std::uint8_t>& bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }

// Tank 3 with picture 2 gives tanks\tank32; both numbers must be single digits.
std::string TankFileName(int tank, int picture) {
  std::string name = "tanks\\tank";
  name += static_cast<char>('0' + tank);
  name += static_cast<char>('0' + picture);
  return name;
}

// The buffer the description announces: n units of 4 bytes.
long ReadBufferUnits(const std::string& path) {
  TextItems description(path);
  // Read only to get past it, as the items come in sequence; the same goes for the string below.
  description.ReadNumber();
  auto width = static_cast<float>(description.ReadNumber());
  auto height = static_cast<float>(description.ReadNumber());
  description.ReadString();
  float area = width * height;
  // Put as a negated test so that NaN, which fails every comparison, is refused too. The largest
  // area, 16384 units of 4 bytes, is 65,536 bytes.
  if (!(width > 0 && height > 0 && area <= kMaxBufferUnits)) FatalError(kIllegalFunctionCall, path);
  return RoundHalfEven(area);
}

// The picture file's block, in the buffer its description announced: a buffer
// too small is the description's fault, a block that does not match its
// length the picture's.
BlockBuffer ReadTankBlock(const std::string& path, const std::string& descriptionPath, long units) {
  const std::vector<std::uint8_t> bytes = ReadImageFile(path);
  // Seven header bytes come before the block, with its length in bytes 5 and 6.
  if (bytes.size() < 7) FatalError(kIllegalFunctionCall, path);
  std::size_t length = static_cast<std::size_t>(ReadWord(bytes, 5));
  std::size_t available = bytes.size() - 7;
  // Takes the smaller of the stated length and the bytes present, so a short file is not read past
  // its end and trailing bytes are left out.
  BlockBuffer block(bytes.begin() + 7, bytes.begin() + 7 + static_cast<long>(std::min(length, available)));
  // The width and height words below need these four bytes.
  if (block.size() < 4) FatalError(kIllegalFunctionCall, path);
  if (block.size() > static_cast<std::size_t>(units) * 4) FatalError(kIllegalFunctionCall, descriptionPath);

  // The width is in bits, 8 to a pixel: 160 means 20 pixels, and with height 20 the block needs 4
  // + 400 bytes.
  int widthBits = ReadWord(block, 0);
  int height = ReadWord(block, 2);
  int width = widthBits / 8;
  // Drawn from 1, 1, a picture of 319 by 199 ends on column 319 and row 199.
  bool shaped = widthBits % 8 == 0 && width >= 1 && height >= 1 && width <= 319 && height <= 199;
  if (!shaped || 4 + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > block.size()) {
    FatalError(kIllegalFunctionCall, path);
  }
  // Can only lengthen the block, as a larger one was refused above; the rest of the announced
  // buffer is zeros.
  block.resize(static_cast<std::size_t>(units) * 4, 0);
  return block;
}

// Builds three ramps of five entries, 1 to 5, 6 to 10 and 11 to 15, each rising to 60 in one
// component. DrawSelectionMarker starts at the top of a ramp and counts down.
void MarkerColours() {
  for (int level = 1; level <= 5; ++level) {
    SetDacEntry(level, 0, 0, 12 * level);
    SetDacEntry(level + 5, 12 * level, 0, 0);
    SetDacEntry(level + 10, 0, 12 * level, 0);
  }
}

// A tank already taken by the other player cannot be taken.
void ConfirmTank(int cursor, int& chosen, int otherCursor, int otherChosen) {
  // The other cursor blocks only after its owner has confirmed; until then both may stand on one
  // tank and the first to confirm gets it. A refusal leaves chosen at 0.
  if (cursor != otherCursor || otherChosen == 0) {
    chosen = 1;
    PlayTune(kPickTune);
  }
}

// One player's turn with currentKey, whose bindings match as in battle; the
// player's own confirm key is the untranslated space or Enter. False on Escape.
bool TankChoiceTurn(int player, int& cursor, int& chosen, int otherCursor, int otherChosen, const char* confirmKey) {
  const std::string key = PlayerKey(game.currentKey);
  if (key == BindingKey(player, 1)) {
    cursor = cursor == 1 ? 6 : cursor - 1;
  } else if (key == BindingKey(player, 2)) {
    cursor = cursor == 6 ? 1 : cursor + 1;
  } else if (key == BindingKey(player, 3)) {
    // With two rows, up and down both swap the row: from tank 2 either leads to 5, and from 5 back
    // to 2.
    cursor = cursor - 3 < 1 ? cursor + 3 : cursor - 3;
  } else if (key == BindingKey(player, 4)) {
    cursor = cursor + 3 > 6 ? cursor - 3 : cursor + 3;
  } else if (key == BindingKey(player, 5) || game.currentKey == confirmKey) {
    ConfirmTank(cursor, chosen, otherCursor, otherChosen);
  } else if (game.currentKey == "\x1b") {
    return false;
  }
  return true;
}

void ShowMarkers(int cursor1, int cursor2) {
  DrawSelectionMarker(cursor2 + 6);
  DrawSelectionMarker(cursor1);
}

void AbortSelection() {
  game.selectionAborted = 1;
  // The marker colours went straight to the DAC, so the palette is read back before fading from
  // it.
  ReadDacPalette();
  FadeOut();
}

}  // namespace

void LoadTankPicture(int tank, int picture, int player, int slot) {
  std::string name = TankFileName(tank, picture);
  // The description comes first, because its size is the limit the picture is checked against.
  long units = ReadBufferUnits(name + ".tpc");
  BlockBuffer block = ReadTankBlock(name + ".PIC", name + ".tpc", units);
  // The screen is the decoding surface; callers keep it black meanwhile.
  PutBlock(1, 1, block);
  // Reads back 20 by 20 pixels whatever the picture's size, so around a smaller one the screen's
  // own content is stored. That is why it has to be black.
  for (int i = 1; i <= 20; ++i) {
    for (int j = 1; j <= 20; ++j) {
      game.TankImages[player][slot][i][j] = static_cast<std::int16_t>(ScreenReadPoint(i, j));
    }
  }
}

void DrawSelectionMarker(int marker) {
  // Markers 1 to 6 are player 1's and 7 to 12 player 2's: marker 8 gives column 129 and row 90,
  // player 2 on tank 2.
  int x = kMarkerX[(marker - 1) % 3];
  int y = kMarkerY[(marker - 1) / 3];
  bool made = marker <= 6 ? chosen1 == 1 : chosen2 == 1;
  int colour = made ? 15 : (marker <= 6 ? 5 : 10);
  ScreenPoint(x, y, colour);
  // The arms fade by one entry per pixel and end at colour - 4, the circle's colour, so a marker
  // stays inside its ramp.
  for (int d = 1; d <= 4; ++d) {
    ScreenPoint(x - d, y, colour - d);
    ScreenPoint(x + d, y, colour - d);
    ScreenPoint(x, y - d, colour - d);
    ScreenPoint(x, y + d, colour - d);
  }
  ScreenCircle(x, y, 5, colour - 4);
}

void TankSelection() {
  ReadDacPalette();
  FadeOut();
  ClearScreen();
  game.WorkPage.fill(0);
  game.selectionAborted = 0;

  // Previews use picture 3 and borrow player 1's slots 1 to 6. They are decoded after the fade, so
  // the work on the screen goes unseen.
  for (int t = 1; t <= 6; ++t) LoadTankPicture(t, 3, 1, t);

  LoadPalette("standard");
  BlankPalette();
  LoadScreen("choostnk", game.WorkPage, 0);
  for (int t = 1; t <= 6; ++t) DrawTank(1, t, kTankX[t], kTankY[t]);
  BlankPalette();
  DrawSpecialIcons();
  ShowWorkPage();
  FadeIn();

  // These outlive the function, so the last match's choices must be cleared before the markers are
  // drawn.
  chosen1 = 0;
  chosen2 = 0;
  FlushKeyboard();
  int cursor1 = 1;
  int cursor2 = 1;
  ShowMarkers(cursor1, cursor2);
  MarkerColours();

  bool computer = game.cpuLevel > 0;
  while (!(chosen1 == 1 && chosen2 == 1)) {
    FlushKeyboard();
    // The computer plays as player 1 and waits for player 2; after that a wait would hold up its
    // draw.
    if (!(computer && chosen2 == 1)) game.currentKey = WaitKeyLowered();
    if (computer && chosen2 == 1) {
      // The computer draws again every pass until it misses the human's tank,
      // and confirms whatever player 1's keys are.
      cursor1 = static_cast<int>(FloorInt(Rnd() * 6.0f + 1.0f));
      ConfirmTank(cursor1, chosen1, cursor2, chosen2);
    } else if (chosen1 == 0 && !computer && !TankChoiceTurn(1, cursor1, chosen1, cursor2, chosen2, " ")) {
      return AbortSelection();
    }
    // Sees what player 1's turn has just changed, so one key cannot give both players the same
    // tank.
    if (chosen2 == 0 && !TankChoiceTurn(2, cursor2, chosen2, cursor1, chosen1, "\r")) return AbortSelection();
    // Wipes the old markers from the screen, so they have to be drawn again after it.
    ShowWorkPage();
    ShowMarkers(cursor1, cursor2);
  }

  // Needs the cursors just to redraw the tank markers. On success it has already faded out, so the
  // decoding below is not seen.
  if (!ChooseSpecials(cursor1, cursor2)) return AbortSelection();

  // Replaces the previews in player 1's slots 1 to 4 with the chosen tank's pictures. The screen
  // is cleared before each load, so nothing of the previous picture is read back.
  for (int f = 1; f <= 4; ++f) {
    ClearScreen();
    LoadTankPicture(cursor1, f, 1, f);
    ClearScreen();
    LoadTankPicture(cursor2, f, 2, f);
  }
}
