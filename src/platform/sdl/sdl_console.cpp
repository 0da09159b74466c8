/*
 * Finds a place for messages on Windows: the parent's console or, without one, a buffer that takes
 * over std::cerr and is shown in a box after a nonzero exit status. Elsewhere both functions are
 * empty.
 */
#include "platform/sdl/sdl_console.h"

#ifdef _WIN32
#include <cstdio>
#include <iostream>
#include <sstream>

#include <SDL.h>
#include <windows.h>
#endif

namespace platform::sdl {

#ifdef _WIN32

namespace {

std::ostringstream unseen;
bool capturing = false;

bool Usable(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void AttachToConsole() {
  // Output sent to a file or a pipe already has somewhere to go.
  if (Usable(STD_ERROR_HANDLE) && Usable(STD_OUTPUT_HANDLE)) return;
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    // Checked stream by stream, so one already sent to a file is left alone.
    if (!Usable(STD_OUTPUT_HANDLE)) std::freopen("CONOUT$", "w", stdout);
    if (!Usable(STD_ERROR_HANDLE)) std::freopen("CONOUT$", "w", stderr);
    // Clears error states from earlier writes, which would block further output.
    std::cout.clear();
    std::cerr.clear();
    return;
  }
  std::cerr.rdbuf(unseen.rdbuf());
  capturing = true;
}

void ShowUnseenErrors(int status) {
  if (!capturing || status == 0 || unseen.str().empty()) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Gravlok", unseen.str().c_str(), nullptr);
}

#else

void AttachToConsole() {}

void ShowUnseenErrors(int) {}

#endif

}  // namespace platform::sdl
