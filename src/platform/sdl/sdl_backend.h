#pragma once
// The pieces of the SDL2 backend: display, keyboard, speaker and their events.

#include <string>

#include <SDL.h>

#include "platform/sdl/sdl_display.h"

namespace platform::sdl {

// Opens the window and the sound; false with a message when there is no display.
bool Start();
void Stop();

// Key events become key strings in the one keyboard buffer.
void HandleKeyEvent(const SDL_Event& event);
bool KeyWaiting();
std::string TakeKey();
// How many keys have entered the buffer since the start.
long KeysEntered();

// Without a device the game runs silent.
void OpenSound();
void CloseSound();
void PlayTone(int hertz, int soundingUnits, int silentUnits);

}  // namespace platform::sdl
