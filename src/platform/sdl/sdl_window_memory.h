#pragma once
// The window opens as it was left: its size, place and full-screen state are
// remembered in the user directory. The display calls these.

#include <string>

#include <SDL.h>

#include "platform/common/window_settings.h"
#include "platform/sdl/sdl_command_line.h"

namespace platform::sdl {

// The remembered settings with what the command line asks for on top:
// --window WxH a window of that size, --fullscreen full screen.
common::WindowSettings StartingWindow(common::WindowSettings remembered, const CommandLine& line);

// Creates the window as the settings say (centred when their place is on no
// display, no larger than the desktop), with flags added to its own, and
// remembers it from there. The place is that of the window's frame.
SDL_Window* OpenRememberedWindow(const char* title, const common::WindowSettings& settings, Uint32 flags);

// After the window was resized, moved or switched to or from full screen.
// In full screen only the state is taken: the window size to return to stays.
void RememberWindow(SDL_Window* window);

// Out of full screen, the window takes the size it had before: without a window
// manager nothing else gives it back, and it would be remembered at the screen's size.
void ReturnToWindowSize(SDL_Window* window);

// What RememberWindow last took, or the settings the window opened with.
const common::WindowSettings& RememberedWindow();

// At close, or after a fallback to the defaults: takes the window (none: what was
// remembered) and writes it into the user directory.
bool SaveRememberedWindow(SDL_Window* window, const std::string& userDir);

}  // namespace platform::sdl
