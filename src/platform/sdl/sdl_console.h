#pragma once
// Where the window game's messages go. On Windows it is a program without a
// console of its own: it writes into the console it was started from, and when
// there is none, an error it ends with shows in a message box. Elsewhere
// standard output and error are always there, and these do nothing.

namespace platform::sdl {

// Before anything is written.
void AttachToConsole();

// At the end, with the exit status: what went unseen to standard error, in a box.
void ShowUnseenErrors(int status);

}  // namespace platform::sdl
