/*
 * Brings the window, sound and pads up and down together, and sorts incoming SDL events. Each
 * event goes to the display first; then quitting, full screen and screenshots are handled here,
 * while pad events and the remaining keys go on to the live keyboard. That keyboard is a borrowed
 * pointer and may be null, as when a replay supplies the keys.
 */
#include "platform/sdl/sdl_backend.h"

#include <ctime>
#include <iostream>

#include "platform/common/game_files.h"
#include "platform/common/screenshot.h"
#include "platform/common/file_system.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_gamepad.h"

namespace platform::sdl {

namespace {

LiveKeys* liveKeys = nullptr;

// The picture on view, as the player sees it, into the user directory; the key never reaches the game.
void SaveScreenshot() {
  common::DacLevels dac{};
  for (int c = 0; c < 256; ++c) ReadDac(c, dac[c][0], dac[c][1], dac[c][2]);
  const std::time_t now = std::time(nullptr);
  const std::string path = common::SaveScreenshot(common::UserDir(), VideoMemory(), dac, common::LocalTime(now));
  if (path.empty()) std::cerr << "Cannot save a screenshot in " << common::UserDir() << "\n";
}

}  // namespace

void UseLiveKeys(LiveKeys* keys) { liveKeys = keys; }

bool Start(const CommandLine& line) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::cerr << "Cannot start the display: " << SDL_GetError() << "\n";
    return false;
  }
  // Set before the display opens, because OpenDisplay reads the flag to report how it draws.
  SetVerbose(line.verbose);
  if (!OpenDisplay(line)) {
    SDL_Quit();
    return false;
  }
  // Sound and pads are extras: OpenGamepads may return false and the start still succeeds.
  OpenSound();
  OpenGamepads();
  return true;
}

// CloseDisplay saves the window's size and destroys the window, so it must run before SDL_Quit.
void Stop() {
  CloseGamepads();
  CloseSound();
  CloseDisplay();
  SDL_Quit();
}

void HandleEvent(const SDL_Event& event) {
  HandleDisplayEvent(event);
  switch (event.type) {
    case SDL_QUIT: machine::Quit(0);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) machine::Quit(0);
      return;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0) {
        // Repeats of a held Enter are swallowed without toggling again, and none reach the game.
        if (event.key.repeat == 0) ToggleFullscreen();
        return;
      }
      if (WindowKey(event.key.keysym) == common::kScreenshotKey) {
        if (event.key.repeat == 0) SaveScreenshot();
        return;
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      if (liveKeys != nullptr) {
        liveKeys->HandleGamepadEvent(event);
      } else {
        std::vector<std::string> ignored;
        HandleGamepadEvent(event, ignored);  // pads still come and go while a replay plays
      }
      return;
    default: break;
  }
  if (liveKeys != nullptr) liveKeys->HandleKeyEvent(event);
}

}  // namespace platform::sdl
