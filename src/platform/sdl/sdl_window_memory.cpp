#include "platform/sdl/sdl_window_memory.h"

#include <algorithm>

namespace platform::sdl {
namespace {

common::WindowSettings remembered;

// The display whose bounds hold the place, else the first.
int DisplayAt(const common::WindowSettings& settings) {
  if (!settings.x || !settings.y) return 0;
  const SDL_Point place{*settings.x, *settings.y};
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) == 0 && SDL_PointInRect(&place, &bounds) == SDL_TRUE) return display;
  }
  return 0;
}

// A window larger than the desktop it opens on cannot be seen whole, and may not open at all.
common::WindowSettings FitToDesktop(common::WindowSettings settings) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(DisplayAt(settings), &usable) != 0 || usable.w <= 0 || usable.h <= 0) return settings;
  settings.width = std::min(settings.width, usable.w);
  settings.height = std::min(settings.height, usable.h);
  return settings;
}

bool OnSomeDisplay(int x, int y, int width, int height) {
  const SDL_Rect window{x, y, width, height};
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) == 0 && SDL_HasIntersection(&window, &bounds) == SDL_TRUE) return true;
  }
  return false;
}

}  // namespace

common::WindowSettings StartingWindow(common::WindowSettings settings, const CommandLine& line) {
  if (line.window) {
    settings.width = line.window->width;
    settings.height = line.window->height;
    settings.fullscreen = false;
  }
  if (line.fullscreen) settings.fullscreen = true;
  return settings;
}

SDL_Window* OpenRememberedWindow(const char* title, const common::WindowSettings& wanted, Uint32 flags) {
  const common::WindowSettings settings = FitToDesktop(wanted);
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  if (settings.x && settings.y && OnSomeDisplay(*settings.x, *settings.y, settings.width, settings.height)) {
    x = *settings.x;
    y = *settings.y;
  }
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(title, x, y, settings.width, settings.height, flags | SDL_WINDOW_RESIZABLE);
  remembered = settings;
  return window;
}

void RememberWindow(SDL_Window* window) {
  if (window == nullptr) return;
  remembered.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (remembered.fullscreen) return;
  int x = 0, y = 0;
  SDL_GetWindowSize(window, &remembered.width, &remembered.height);
  SDL_GetWindowPosition(window, &x, &y);
  // A window manager puts a new window's frame where it was asked to open it, while
  // SDL reports the area inside the frame: keep the frame's place, or every start creeps.
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) != 0) top = left = 0;
  remembered.x = x - left;
  remembered.y = y - top;
}

void ReturnToWindowSize(SDL_Window* window) { SDL_SetWindowSize(window, remembered.width, remembered.height); }

const common::WindowSettings& RememberedWindow() { return remembered; }

bool SaveRememberedWindow(SDL_Window* window, const std::string& userDir) {
  // The frame's sizes may come after the last move was seen.
  RememberWindow(window);
  return common::SaveWindowSettings(userDir, remembered);
}

}  // namespace platform::sdl
