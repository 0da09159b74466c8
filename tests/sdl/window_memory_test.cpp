/*
 * Checks how a window's starting size, place and full-screen state are chosen, remembered and
 * written to disk. The first test only compares values; the other two open hidden SDL windows, so
 * each brackets its work with SDL_Init and SDL_Quit. Between them, the size noted while windowed
 * must survive a second RememberWindow call made in full screen.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/common/file_system.h"

#include "platform/sdl/sdl_window_memory.h"

namespace fs = std::filesystem;
using platform::common::WindowSettings;

namespace {

TEST(WindowMemory, TheCommandLineOverridesWhatWasRemembered) {
  const WindowSettings remembered{800, 600, 10, 20, true};
  platform::sdl::CommandLine sized;
  sized.window = platform::sdl::WindowSize{1280, 960};
  // A size on the command line also clears the remembered full screen, while the place 10, 20 is
  // kept.
  EXPECT_EQ(platform::sdl::StartingWindow(remembered, sized), (WindowSettings{1280, 960, 10, 20, false}));
  platform::sdl::CommandLine full;
  full.fullscreen = true;
  EXPECT_EQ(platform::sdl::StartingWindow({800, 600, 10, 20, false}, full), (WindowSettings{800, 600, 10, 20, true}));
  EXPECT_EQ(platform::sdl::StartingWindow(remembered, {}), remembered);
}

TEST(WindowMemory, AResizedWindowIsSavedAndFullScreenKeepsTheWindowedSize) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // Far off every display: the window opens centred rather than out of sight.
  SDL_Window* window = platform::sdl::OpenRememberedWindow("test", {800, 600, 90'000, 90'000, false}, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  int x = 0, y = 0;
  SDL_GetWindowPosition(window, &x, &y);
  EXPECT_LT(x, 90'000);

  SDL_SetWindowSize(window, 640, 480);
  // Called before the switch, while the window is still 640 x 480; the later call may change only
  // the full-screen flag.
  platform::sdl::RememberWindow(window);
  SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  platform::sdl::RememberWindow(window);
  const WindowSettings remembered = platform::sdl::RememberedWindow();
  EXPECT_EQ(remembered.width, 640);
  EXPECT_EQ(remembered.height, 480);
  EXPECT_TRUE(remembered.fullscreen);

  // The process id keeps test processes running at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("gravlok-window-" + std::to_string(platform::common::ProcessId()));
  fs::create_directories(dir);
  EXPECT_TRUE(platform::sdl::SaveRememberedWindow(window, dir.string()));
  EXPECT_EQ(platform::common::LoadWindowSettings(dir.string()), remembered);
  fs::remove_all(dir);
  SDL_DestroyWindow(window);
  SDL_Quit();
}

TEST(WindowMemory, AWindowLargerThanTheDesktopOpensNoLargerThanItsUsableArea) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  // The width is 5000 too large and the height only one pixel, so both a gross and a bare excess
  // must be cut.
  SDL_Window* window =
      platform::sdl::OpenRememberedWindow("test", {usable.w + 5000, usable.h + 1, 0, 0, false}, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  EXPECT_EQ(width, usable.w);
  EXPECT_EQ(height, usable.h);
  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace
