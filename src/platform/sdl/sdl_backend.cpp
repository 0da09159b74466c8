#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>

#include "platform/common/game_files.h"
#include "platform/platform.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

Clock::time_point started;
Clock::time_point lastFrame;
bool anyFrame = false;
Clock::time_point tonesEnd;

Clock::duration Duration(double seconds) {
  return std::chrono::duration_cast<Clock::duration>(Seconds(std::max(0.0, std::min(seconds, 1e6))));
}

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: Exit(0);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) Exit(0);
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        sdl::Redraw();
      }
      break;
    default: sdl::HandleKeyEvent(event);
  }
}

void HandlePendingEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}

// Sleeps on the event queue until the deadline or until done() holds.
template <typename Done>
void SleepUntil(Clock::time_point deadline, Done done) {
  HandlePendingEvents();
  while (!done()) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<long long>(ms, 100))) != 0) HandleEvent(event);
  }
}

void SleepUntil(Clock::time_point deadline) {
  SleepUntil(deadline, [] { return false; });
}

// Blocks on the event queue until a key is in the buffer.
void WaitForAnyKey() {
  HandlePendingEvents();
  while (!sdl::KeyWaiting()) {
    SDL_Event event;
    if (SDL_WaitEvent(&event) != 0) HandleEvent(event);
  }
}

}  // namespace

namespace sdl {

bool Start() {
  started = Clock::now();
  tonesEnd = started;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::cerr << "Cannot start the display: " << SDL_GetError() << "\n";
    return false;
  }
  if (!OpenDisplay()) {
    SDL_Quit();
    return false;
  }
  OpenSound();
  return true;
}

void Stop() {
  CloseSound();
  CloseDisplay();
  SDL_Quit();
}

}  // namespace sdl

void ShowFrame() {
  const auto now = Clock::now();
  if (anyFrame && now < lastFrame + Duration(1.0 / 35)) {
    SleepUntil(lastFrame + Duration(1.0 / 35));
    lastFrame += Duration(1.0 / 35);
  } else {
    HandlePendingEvents();
    lastFrame = now;
  }
  anyFrame = true;
  sdl::Present();
}

void WaitRetrace() {
  const auto period = Duration(1.0 / 70);
  const auto sinceStart = Clock::now() - started;
  SleepUntil(started + (sinceStart / period + 1) * period);
  sdl::Present();
}

// Video memory is always on view on the VGA, so what was drawn before a busy wait shows at the next refresh.
void BusyWait(long passes) {
  sdl::PresentAtRefresh();
  SleepUntil(Clock::now() + Duration(static_cast<double>(passes) / 700'000));
}

std::string PollKey() {
  HandlePendingEvents();
  return sdl::KeyWaiting() ? sdl::TakeKey() : std::string();
}

std::string WaitKey() {
  sdl::Present();
  WaitForAnyKey();
  return sdl::TakeKey();
}

void WaitSecondsOrKey(double seconds) {
  sdl::Present();
  const long before = sdl::KeysEntered();
  SleepUntil(Clock::now() + Duration(seconds), [before] { return sdl::KeysEntered() > before; });
}

float ClockSeconds() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  const double fraction = Seconds(now - std::chrono::system_clock::from_time_t(whole)).count();
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  // The clock advances once per timer tick, 1,193,180 / 65,536 times a second.
  const double ticks = std::floor(seconds * 1'193'180.0 / 65'536.0);
  return static_cast<float>(ticks * 65'536.0 / 1'193'180.0);
}

void WaitForClock(float target) {
  sdl::Present();
  const float start = ClockSeconds();
  for (float now = start; now < target && now >= start; now = ClockSeconds()) {
    SleepUntil(Clock::now() + Duration(std::clamp(static_cast<double>(target - now), 0.001, 0.1)));
  }
}

void QueueTone(int hertz, int soundingUnits, int silentUnits) {
  sdl::PlayTone(hertz, soundingUnits, silentUnits);
  const double seconds = (std::max(0, soundingUnits) + static_cast<double>(std::max(0, silentUnits))) / 400;
  tonesEnd = std::max(tonesEnd, Clock::now()) + Duration(seconds);
}

void WaitTonesPlayed() {
  sdl::Present();
  SleepUntil(tonesEnd);
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& dosPath, std::size_t maxBytes) {
  return common::ReadGameFile(dosPath, maxBytes);
}

bool WriteFile(const std::string& dosPath, const std::vector<std::uint8_t>& bytes) {
  return common::WriteGameFile(dosPath, bytes);
}

bool OverwriteFile(const std::string& dosPath, const std::vector<std::uint8_t>& bytes) {
  return common::OverwriteGameFile(dosPath, bytes);
}

bool CopyFile(const std::string& fromDosPath, const std::string& toDosPath) {
  return common::CopyGameFile(fromDosPath, toDosPath);
}

void RunProgram(const std::string& program) { common::RunGameProgram(program); }

void FatalExit(const std::string& message) {
  std::cerr << message << "\n";
  sdl::Present();
  try {
    WaitForAnyKey();
  } catch (const ProgramEnd&) {
    // Closing the window answers the report as a key would.
  }
  throw ProgramEnd{1};
}

void Exit(int status) { throw ProgramEnd{status}; }

}  // namespace platform
