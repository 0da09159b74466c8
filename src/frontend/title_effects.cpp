/*
 * Clears the title's last picture by one of several effects, selected by number in
 * RunClosingEffect. The slides shift blocks of the screen by one pixel per retrace, the scrolls
 * shift whole rows through a scratch file, and the wipe paints columns in colour 0. The fade
 * changes only the display's colours and leaves the pixels in video memory.
 */
#include "frontend/title_effects.h"

#include "frontend/title.h"
#include "media/palette.h"
#include "media/screen_files.h"
#include "media/surfaces.h"
#include "platform/platform.h"

namespace {

// Room for the largest quarter moved, 159 x 100 pixels, after the 4-byte header.
constexpr std::size_t kBlockBytes = 4 + 159 * 100;

// A moved block leaves its trailing edge behind. Colour 0 on the inner edges makes that trail
// blank, where picture pixels would otherwise be smeared along the path.
void DrawSeams() {
  for (int v = 0; v <= 320; ++v) {
    ScreenPoint(v, 100, 0);
    ScreenPoint(v, 101, 0);
    ScreenPoint(v, 0, 0);
  }
  for (int v = 0; v <= 200; ++v) {
    ScreenPoint(160, v, 0);
    ScreenPoint(161, v, 0);
  }
}

// The whole block is read before any of it is written, so source and target may overlap. The
// buffer must hold the header and the block, or GetBlock stops the program.
void MoveBlock(BlockBuffer& buffer, int x1, int y1, int x2, int y2, int toX, int toY) {
  GetBlock(x1, y1, x2, y2, buffer);
  PutBlock(toX, toY, buffer);
}

void SlideQuartersStraight() {
  BlockBuffer buffer(kBlockBytes);
  DrawSeams();
  for (int t = 1; t <= 159; ++t) {
    MoveBlock(buffer, 2, 1, 160, 100, 1, 1);
    // The vertical moves are done after 99 passes, as a quarter is about 100 rows high; the
    // sideways ones need all 159.
    if (t < 100) {
      MoveBlock(buffer, 1, 101, 161, 198, 1, 102);
      MoveBlock(buffer, 161, 2, 319, 100, 161, 1);
    }
    MoveBlock(buffer, 161, 101, 318, 199, 162, 101);
    platform::WaitRetrace();
  }
}

void SlideQuartersDiagonally() {
  BlockBuffer buffer(kBlockBytes);
  DrawSeams();
  for (int t = 1; t <= 159; ++t) {
    MoveBlock(buffer, 2, 2, 160, 100, 1, 1);
    MoveBlock(buffer, 2, 101, 161, 198, 1, 102);
    MoveBlock(buffer, 161, 2, 318, 100, 162, 1);
    MoveBlock(buffer, 161, 101, 318, 198, 162, 102);
    platform::WaitRetrace();
  }
}

// Pass 0 clears the even columns from left to right, pass 1 the odd ones from right to left.
void WipeColumns() {
  for (int p = 0; p <= 1; ++p) {
    const int step = 1 - 2 * p;
    const int last = 160 - 160 * p;
    for (int q = 160 * p; step > 0 ? q <= last : q >= last; q += step) {
      for (int w = 0; w <= 200; ++w) ScreenPoint(2 * q + p, w, 0);
      platform::BusyWait(500);
    }
  }
}

void ScrollOff() {
  for (int step = 0; step < 205; ++step) {
    ScrollSurfaceUp(1, VideoMemory());
    platform::WaitRetrace();
  }
}

void SlideDown() {
  for (int step = 0; step < 205; ++step) {
    SaveImageFile("tmpfight.pcx", VideoMemory(), 0, 63679);
    LoadImageFile("tmpfight.pcx", VideoMemory(), 320);
    // Mode 2 fills, and FillBox cuts the box to rows 198 and 199. Row 0 is not rewritten by the
    // load, so its pixels are what spreads down behind the picture.
    ScreenLine(0, 198, 320, 200, 0, 2);
    platform::WaitRetrace();
  }
}

}  // namespace

void RunClosingEffect(int effect) {
  switch (effect) {
    case 1: SlideQuartersStraight(); break;
    case 2: SlideQuartersDiagonally(); break;
    case 3:
    case 4: FadeOut(); break;
    case 5: WipeColumns(); break;
    case 6: ScrollOff(); break;
    case 7: SlideDown(); break;
    default: break;
  }
}
