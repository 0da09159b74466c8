#pragma once
// The window: the picture scaled into it, full screen, the mouse pointer.

#include <SDL.h>

#include "platform/platform.h"
#include "platform/common/png_file.h"
#include "platform/sdl/sdl_command_line.h"

namespace platform::sdl {

// Opens the window; false with a message when there is no display to open it on.
bool OpenDisplay(const CommandLine& line);
void CloseDisplay();
// With verbose on, the way the picture reaches the window is reported once on stderr.
void SetVerbose(bool verbose);

// Shows this picture through these DAC levels unless it is already on view.
void Present(const Surface& video, const common::DacLevels& dac);
// Shows the last picture again after the window changed.
void Redraw();
void ToggleFullscreen();

// Window changes (remembered, redrawn) and mouse motion: the pointer shows while it moves, then hides.
void HandleDisplayEvent(const SDL_Event& event);

}  // namespace platform::sdl
