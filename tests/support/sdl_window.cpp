#include "support/sdl_window.h"

#include <algorithm>
#include <thread>

namespace fs = std::filesystem;

Child WindowGame(const XServer& x, const fs::path& dir, const std::string& name,
                 const std::vector<std::string>& arguments) {
  if (!fs::exists(dir / "gravlok")) fs::copy_file(GRAVLOK_SDL_EXE, dir / "gravlok");
  Child game;
  game.argv = {(dir / "gravlok").string()};
  game.argv.insert(game.argv.end(), arguments.begin(), arguments.end());
  game.env = {x.DisplayVariable(), "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
  game.err = (dir / (name + ".err")).string();
  return game;
}

bool WindowAppears(const XServer& x) {
  for (int wait = 0; wait < 100; ++wait) {
    if (x.Xdotool("search --name Gravlok")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

void PlaySteps(const std::vector<KeyStep>& steps, std::chrono::steady_clock::time_point start) {
  std::vector<KeyStep> ordered = steps;
  std::stable_sort(ordered.begin(), ordered.end(), [](const KeyStep& a, const KeyStep& b) { return a.atMs < b.atMs; });
  for (const KeyStep& step : ordered) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(step.atMs));
    step.x->Xdotool("search --name Gravlok " + step.action + " --window %1");
  }
}
