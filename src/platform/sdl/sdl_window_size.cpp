/*
 * Cuts a surface's size to the X window's own, width and height separately; without X11, or when a
 * query fails, the surface's size stands.
 */
#include "platform/sdl/sdl_window_size.h"

#include <algorithm>

#include <SDL_syswm.h>

namespace platform::sdl {

SDL_Point VisibleSize(SDL_Window* window, const SDL_Surface& surface) {
  SDL_Point size{surface.w, surface.h};
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version to know the struct's layout, so it must be set before the query.
  SDL_VERSION(&info.version);
  XWindowAttributes attributes;
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
      XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0) {
    size.x = std::min(size.x, attributes.width);
    size.y = std::min(size.y, attributes.height);
  }
#else
  static_cast<void>(window);
#endif
  return size;
}

}  // namespace platform::sdl
