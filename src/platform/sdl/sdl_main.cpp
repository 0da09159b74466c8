// gravlok: the game in an SDL2 window.

#include <iostream>
#include <string>
#include <vector>

#include <SDL.h>

#include "frame/startup.h"
#include "platform/common/game_directories.h"
#include "platform/common/game_files.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_command_line.h"

namespace {

// A directory SDL names, without its closing "/"; empty when there is none.
std::string SdlDirectory(char* path) {
  if (path == nullptr) return {};
  std::string dir = path;
  SDL_free(path);
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool ChooseDirectories(const std::string& dirOption) {
  namespace common = platform::common;
  const std::string executableDir = SdlDirectory(SDL_GetBasePath());
  const common::GameDirectories dirs = common::ResolveGameDirectories(
      {executableDir.empty() ? "." : executableDir, dirOption,
       executableDir.empty() ? "" : executableDir + "/" + GRAVLOK_DATA_FROM_BIN, common::HoldsWritableSetup,
       common::HoldsGameData, [] { return SdlDirectory(SDL_GetPrefPath("", "gravlok")); }});
  std::string error;
  if (!common::PrepareUserDir(dirs, error)) {
    std::cerr << "gravlok: " << error << "\n";
    return false;
  }
  common::SetGameDirs(dirs.data, dirs.user);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using platform::sdl::CommandLine;
  const CommandLine line = platform::sdl::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case CommandLine::Action::Help: std::cout << platform::sdl::HelpText(); return 0;
    case CommandLine::Action::Version: std::cout << platform::sdl::VersionText(); return 0;
    case CommandLine::Action::Bad:
      std::cerr << "gravlok: " << line.error << "\n" << platform::sdl::UsageLine() << "\n";
      return 2;
    case CommandLine::Action::Play: break;
  }
  if (!ChooseDirectories(line.dir)) return 1;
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
