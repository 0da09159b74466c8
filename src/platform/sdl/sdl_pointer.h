#pragma once
// The mouse pointer over the window: hidden, shown for a moment while it moves.

#include <SDL.h>

namespace platform::sdl {

void StartPointer();
void StopPointer();
// Motion shows the pointer; the timer's own event hides it again.
void HandlePointerEvent(const SDL_Event& event);

}  // namespace platform::sdl
