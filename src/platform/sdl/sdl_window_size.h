#pragma once
// How much of the window surface is on the screen.

#include <SDL.h>

namespace platform::sdl {

// The surface's size, cut to the window's real size on X: without a window
// manager, full screen gives SDL the desktop's size while the window stays as it was.
SDL_Point VisibleSize(SDL_Window* window, const SDL_Surface& surface);

}  // namespace platform::sdl
