#include "platform/sdl/sdl_window_memory.h"

namespace platform::sdl {
namespace {

common::WindowSettings remembered;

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

SDL_Window* OpenRememberedWindow(const char* title, const common::WindowSettings& settings, Uint32 flags) {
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
  remembered.x = x;
  remembered.y = y;
}

const common::WindowSettings& RememberedWindow() { return remembered; }

bool SaveRememberedWindow(const std::string& userDir) { return common::SaveWindowSettings(userDir, remembered); }

}  // namespace platform::sdl
