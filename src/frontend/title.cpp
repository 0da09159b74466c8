/*
 * Plays the opening sequence from start to end: a bar, columns and a banner drawn by code, two
 * pictures loaded from files, then one closing effect picked at random. Colours come from
 * PaletteTable and reach the display only when ApplyPalette sends them. ScrollSurfaceUp moves a
 * surface by saving it to a scratch file and loading it back at another position.
 */
#include "frontend/title.h"

#include <algorithm>

#include "frame/numbers.h"
#include "frame/random.h"
#include "frontend/title_banner.h"
#include "frontend/title_effects.h"
#include "media/music.h"
#include "media/palette.h"
#include "media/screen_files.h"
#include "media/surfaces.h"
#include "platform/platform.h"

namespace {

void DrawGlowingBar() {
  for (int i = 1; i <= 4; ++i) ScreenLine(5 - i, 44 + i, 315 + i, 44 - i, 30 - 2 * i, 1);
  ScreenLine(5, 44, 315, 44, 30, 0);
}

// Four rows, each one pixel wider on both sides than the row above: 21 pixels at y - 3, 27 at y.
// The colour falls to 20 at both ends.
void DrawColumnStep(int x, int y) {
  int c = 30;
  for (int i = 0; i <= 10; ++i) {
    ScreenPoint(x + i, y - 3, c);
    ScreenPoint(x - i, y - 3, c);
    if (i < 3) ScreenLine(x + i + 1, y - 2, x - i - 1, y - 2, c, 0);
    if (i < 2) ScreenLine(x + i + 2, y - 1, x - i - 2, y - 1, c, 0);
    if (i < 1) ScreenLine(x + i + 3, y, x - i - 3, y, c, 0);
    PlotPixel(VideoMemory(), 0, x + i + 1, y - 2, c);
    PlotPixel(VideoMemory(), 0, x - i - 1, y - 2, c);
    PlotPixel(VideoMemory(), 0, x + i + 2, y - 1, c);
    PlotPixel(VideoMemory(), 0, x - i - 2, y - 1, c);
    PlotPixel(VideoMemory(), 0, x + i + 3, y, c);
    PlotPixel(VideoMemory(), 0, x - i - 3, y, c);
    --c;
  }
}

// Moving up by 4 stacks the four-row steps without overlap. The last, at y = 52, fills rows 49 to
// 52, directly under the bar's lowest row, 48.
void DrawRisingColumns() {
  for (int y = 200; y >= 52; y -= 4) {
    for (int x = 23; x <= 293; x += 30) DrawColumnStep(x, y);
    platform::BusyWait(10000);
    platform::WaitRetrace();
  }
}

void DrawBanner() {
  static constexpr int kRowLift[kBannerRows] = {0, 1, 2, 1, 0};
  for (float s = 16.0f; s <= 29.0f; s += 0.3f) {
    SetTextCursor(1, 1);
    const long base = FloorInt(s);
    for (int row = 0; row < kBannerRows; ++row) {
      SetTextColour(static_cast<int>(base) + kRowLift[row]);
      PrintText(TitleBanner()[row]);
    }
    platform::WaitRetrace();
  }
}

}  // namespace

void RunTitle() {
  ClearScreen();
  ApplyPalette();
  PlayTune("o0l32t255cdefgab>cdefgb");
  DrawGlowingBar();
  DrawRisingColumns();
  DrawBanner();

  LoadPalette("introscn");
  ApplyPalette();
  LoadScreen("introscn", VideoMemory(), 0);
  platform::WaitSecondsOrKey(2);

  LoadScreen("shootscn", VideoMemory(), 0);
  PlayTune("mbo1t200l64agfedc");
  platform::WaitSecondsOrKey(1);

  RunClosingEffect(static_cast<int>(FloorInt(Rnd() * 7.0f + 1.0f)));
}

// With rows = 1, the bytes from 320 on return at 0 and rows 198 and 199 are cleared. A value above
// 199 would start the fill before the surface.
void ScrollSurfaceUp(int rows, Surface& surface) {
  const long shift = 320L * rows;
  SaveImageFile("tmpfight.pcx", surface, shift, kScreenImageLength - shift);
  LoadImageFile("tmpfight.pcx", surface, 0);
  std::fill(surface.begin() + 320L * (199 - rows), surface.begin() + 64000, std::uint8_t{0});
}
