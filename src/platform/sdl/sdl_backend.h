#pragma once
// The pieces of the SDL2 backend: display, keyboard, speaker and their events.

#include <string>

#include <SDL.h>

namespace platform::sdl {

// Opens the window and the sound; false with a message when there is no display.
bool Start();
void Stop();

bool OpenDisplay();
void CloseDisplay();
// Shows video memory through the DAC unless that picture is already on view.
void Present();
// Present, at most once per 1/70 s refresh: for drawing that the game only follows with a busy wait.
void PresentAtRefresh();
// Shows the last picture again after the window changed.
void Redraw();
void ToggleFullscreen();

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
