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
// display), with flags added to its own, and remembers it from there.
SDL_Window* OpenRememberedWindow(const char* title, const common::WindowSettings& settings, Uint32 flags);

// After the window was resized, moved or switched to or from full screen.
// In full screen only the state is taken: the window size to return to stays.
void RememberWindow(SDL_Window* window);

// What RememberWindow last took, or the settings the window opened with.
const common::WindowSettings& RememberedWindow();

// At close: writes what was remembered into the user directory.
bool SaveRememberedWindow(const std::string& userDir);

}  // namespace platform::sdl
