#include "platform/sdl/sdl_display.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/common/game_files.h"
#include "platform/sdl/picture_scaler.h"
#include "platform/sdl/sdl_window_memory.h"
#include "platform/sdl/sdl_pointer.h"
#include "platform/sdl/sdl_window_size.h"

namespace platform {
namespace {

SDL_Window* window = nullptr;
bool verbose = false;
sdl::PictureScaler scaler;

// The picture on view, so an unchanged one is not shown again.
Surface shownVideo{};
common::DacLevels shownDac{};
bool anyShown = false;
// The window surface the borders were last painted on, and its size.
SDL_Surface* paintedSurface = nullptr;
int paintedWidth = 0;
int paintedHeight = 0;
// The part of the surface on the screen, asked again whenever the window may have changed.
SDL_Point visible{0, 0};
bool sizeUnsure = true;

// The offscreen and dummy drivers show nothing: only taken when asked for by name.
bool ShowsNothingUnasked() {
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (driver != "offscreen" && driver != "dummy") return false;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return asked == nullptr || driver != asked;
}

bool EightBitChannels(const SDL_PixelFormat& format) {
  const auto byteMask = [](Uint32 mask, Uint8 shift) { return (shift % 8) == 0 && mask == (0xFFu << shift); };
  return format.BytesPerPixel == 4 && byteMask(format.Rmask, format.Rshift) && byteMask(format.Gmask, format.Gshift) &&
         byteMask(format.Bmask, format.Bshift);
}

// Scales the changed rows of the shown picture into the window and sends them;
// a new window surface gets black borders and everything, sent whole.
void PaintWindow(sdl::SourceRows changed) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  const bool whole = sizeUnsure || surface != paintedSurface || surface->w != paintedWidth || surface->h != paintedHeight;
  if (whole) {
    sizeUnsure = false;
    paintedSurface = surface;
    paintedWidth = surface->w;
    paintedHeight = surface->h;
    visible = sdl::VisibleSize(window, *surface);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    changed.fill(true);
  }
  const sdl::PictureArea area = sdl::FitPicture(visible.x, visible.y);
  std::vector<SDL_Rect> sent;
  if (anyShown && area.width > 0 && area.height > 0) {
    scaler.SetSize(area.width, area.height);
    if (EightBitChannels(*surface->format)) {
      const sdl::PixelColours colours =
          sdl::DacColours(shownDac, {surface->format->Rshift, surface->format->Gshift, surface->format->Bshift});
      if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
      auto* origin = static_cast<std::uint8_t*>(surface->pixels) + area.y * surface->pitch + area.x * 4;
      for (const sdl::RowRun& run : scaler.Scale(shownVideo, colours, changed, origin, surface->pitch)) {
        sent.push_back({area.x, area.y + run.first, area.width, run.end - run.first});
      }
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
      // A window of another pixel layout gets the picture converted on its way.
      SDL_Surface* staging = SDL_CreateRGBSurfaceWithFormat(0, area.width, area.height, 32, SDL_PIXELFORMAT_XRGB8888);
      if (staging == nullptr) return;
      changed.fill(true);
      scaler.Scale(shownVideo, sdl::DacColours(shownDac, {16, 8, 0}), changed,
                   static_cast<std::uint8_t*>(staging->pixels), staging->pitch);
      SDL_Rect place{area.x, area.y, area.width, area.height};
      SDL_BlitSurface(staging, nullptr, surface, &place);
      SDL_FreeSurface(staging);
      sent.push_back(place);
    }
  }
  if (whole) {
    SDL_UpdateWindowSurface(window);
  } else if (!sent.empty()) {
    SDL_UpdateWindowSurfaceRects(window, sent.data(), static_cast<int>(sent.size()));
  }
}

}  // namespace

namespace sdl {

bool OpenDisplay(const CommandLine& line) {
  if (ShowsNothingUnasked()) {
    std::cerr << "Cannot open the window: no display (SDL found only its " << SDL_GetCurrentVideoDriver()
              << " driver)\n";
    return false;
  }
  // Our own scaling goes straight to the window: no GL in between.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  window = OpenRememberedWindow("Gravlok", StartingWindow(common::LoadWindowSettings(common::UserDir()), line), 0);
  if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
    // A remembered window that cannot open would stop every start: open the default one and keep that.
    if (window != nullptr) SDL_DestroyWindow(window);
    window = OpenRememberedWindow("Gravlok", common::WindowSettings{}, 0);
    if (window != nullptr && SDL_GetWindowSurface(window) != nullptr) SaveRememberedWindow(nullptr, common::UserDir());
  }
  if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
    std::cerr << "Cannot open the window: " << SDL_GetError() << "\n";
    CloseDisplay();
    return false;
  }
  if (verbose) std::cerr << "Display: sharp scaling into the window surface\n";
  SDL_SetWindowMinimumSize(window, kScreenWidth, kScreenHeight * 6 / 5);
  StartPointer();
  SDL_StartTextInput();
  Redraw();
  return true;
}

void CloseDisplay() {
  StopPointer();
  if (window != nullptr && !SaveRememberedWindow(window, common::UserDir())) {
    std::cerr << "Cannot keep the window's size in " << common::UserDir() << "\n";
  }
  if (window != nullptr) SDL_DestroyWindow(window);
  window = nullptr;
  paintedSurface = nullptr;
  sizeUnsure = true;
}

void SetVerbose(bool on) { verbose = on; }

void Redraw() {
  if (window == nullptr) return;
  sizeUnsure = true;
  sdl::SourceRows all;
  all.fill(true);
  PaintWindow(all);
}

void Present(const Surface& picture, const common::DacLevels& levels) {
  if (window == nullptr) return;
  // Only the rows that differ from the picture on view are scaled and sent.
  sdl::SourceRows changed;
  const bool all = !anyShown || levels != shownDac;
  bool any = all;
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
    changed[y] = all || std::memcmp(picture.data() + row, shownVideo.data() + row, kScreenWidth) != 0;
    any = any || changed[y];
  }
  if (!any) return;
  std::memcpy(shownVideo.data(), picture.data(), kScreenWidth * kScreenHeight);
  shownDac = levels;
  anyShown = true;
  PaintWindow(changed);
}

void ToggleFullscreen() {
  if (window == nullptr) return;
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (full) ReturnToWindowSize(window);
  RememberWindow(window);
  Redraw();
}

void HandleDisplayEvent(const SDL_Event& event) {
  HandlePointerEvent(event);
  if (event.type != SDL_WINDOWEVENT) return;
  const Uint8 change = event.window.event;
  if (change == SDL_WINDOWEVENT_SIZE_CHANGED || change == SDL_WINDOWEVENT_MOVED) RememberWindow(window);
  if (change == SDL_WINDOWEVENT_EXPOSED || change == SDL_WINDOWEVENT_SIZE_CHANGED) Redraw();
}

}  // namespace sdl
}  // namespace platform
