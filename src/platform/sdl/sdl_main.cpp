// gravlok: the game in an SDL2 window, run from the directory that holds it.

#include <iostream>
#include <string>

#include <unistd.h>

#include <SDL.h>

#include "frame/startup.h"
#include "platform/common/game_files.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

int main(int, char**) {
  if (char* base = SDL_GetBasePath(); base != nullptr) {
    std::string dir = base;
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    SDL_free(base);
    if (::chdir(dir.c_str()) != 0) std::cerr << "Cannot enter " << dir << "\n";
    platform::common::SetGameDir(dir);
  }
  platform::common::RemoveStaleTemporaries("setup.dat");
  if (!platform::sdl::Start()) return 1;
  int status = 0;
  try {
    RunProgram();
  } catch (const platform::ProgramEnd& end) {
    status = end.status;
  }
  platform::sdl::Stop();
  return status;
}
