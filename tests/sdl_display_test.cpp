#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include "support/game_fixture.h"
#include "support/processes.h"
#include "support/x_server.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// The real game in a fresh game directory, with the environment given.
pid_t StartGame(const fs::path& dir, std::vector<std::string> env) {
  fs::copy_file(GRAVLOK_SDL_EXE, dir / "gravlok", fs::copy_options::overwrite_existing);
  Child game;
  game.argv = {(dir / "gravlok").string()};
  game.env = std::move(env);
  game.err = (dir / "stderr.txt").string();
  return Start(game);
}

// A window's picture from an X dump: 24-bit colours, row by row.
struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF; }
};

WindowPicture Screenshot(const XServer& server, const std::string& window) {
  const std::string dump = server.Output("xwd -silent -id " + window);
  WindowPicture picture;
  const auto field = [&](std::size_t n) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(dump[4 * n + i]);
    return value;
  };
  if (dump.size() < 100 || field(11) != 32) return picture;
  const std::size_t start = field(0) + field(19) * 12;
  const std::uint32_t rowBytes = field(12);
  picture.width = static_cast<int>(field(4));
  picture.height = static_cast<int>(field(5));
  if (dump.size() < start + rowBytes * picture.height) return {};
  const bool mostFirst = field(7) != 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(dump.data() + start + y * rowBytes + 4 * x);
      picture.pixels.push_back(mostFirst ? (bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3])
                                         : (bytes[3] << 24 | bytes[2] << 16 | bytes[1] << 8 | bytes[0]));
    }
  }
  return picture;
}

// How many of the column's pixels are not black.
int LitPixels(const WindowPicture& picture, int x) {
  int lit = 0;
  for (int y = 0; y < picture.height; ++y) lit += picture.At(x, y) != 0;
  return lit;
}

// A screenshot once the window shows something: the title has dark moments.
WindowPicture LitScreenshot(const XServer& server, const std::string& window) {
  WindowPicture picture;
  for (int tries = 0; tries < 50; ++tries) {
    picture = Screenshot(server, window);
    int lit = 0;
    for (int x = 0; x < picture.width; x += 4) lit += LitPixels(picture, x);
    if (lit > 1000) break;
    std::this_thread::sleep_for(100ms);
  }
  return picture;
}

// The window of 1200 x 600 shows the picture in its middle 800 columns, black
// beside it; a picture cut off for a larger size would run into the right border.
void ExpectLetterboxed(const WindowPicture& picture, const std::string& when) {
  ASSERT_EQ(picture.width, 1200) << when;
  ASSERT_EQ(picture.height, 600) << when;
  int border = 0;
  int inside = 0;
  for (int x = 0; x < picture.width; ++x) (x < 200 || x >= 1000 ? border : inside) += LitPixels(picture, x);
  EXPECT_EQ(border, 0) << when;
  EXPECT_GT(inside, 1000) << when;
}

// The real window on an X server without a window manager: resized, it keeps
// the picture whole and letterboxed; full screen (which then cannot change
// the window) and back show it the same, never a cut-off part.
TEST(SdlDisplay, TheWindowShowsTheWholePictureResizedAndInFullScreenWithoutAWindowManager) {
  const XServer server;
  if (!server.Running()) GTEST_SKIP() << "Xvfb could not be started (scripts/deps installs it)";
  const fs::path dir = MakeGameDir();
  const pid_t pid =
      StartGame(dir, {server.DisplayVariable(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_NE(pid, 0);
  std::string window;
  for (int tries = 0; tries < 100 && window.empty(); ++tries) {
    std::this_thread::sleep_for(50ms);
    window = server.Output("xdotool search --name Gravlok");
    window = window.substr(0, window.find('\n'));
  }
  ASSERT_FALSE(window.empty()) << FileText(dir / "stderr.txt");

  server.Xdotool("windowsize --sync " + window + " 1200 600");
  std::this_thread::sleep_for(500ms);
  ExpectLetterboxed(LitScreenshot(server, window), "resized");
  server.Xdotool("key --window " + window + " alt+Return");
  std::this_thread::sleep_for(500ms);
  ExpectLetterboxed(LitScreenshot(server, window), "full screen");
  server.Xdotool("key --window " + window + " alt+Return");
  std::this_thread::sleep_for(500ms);
  ExpectLetterboxed(LitScreenshot(server, window), "back from full screen");

  int status = 0;
  EXPECT_FALSE(EndedWithin(pid, 10ms, status)) << FileText(dir / "stderr.txt");
  Stop(pid);
  fs::remove_all(dir);
}

// With no display to open the window on, the game says so and ends, rather
// than running on SDL's offscreen driver with no window.
TEST(SdlDisplay, WithoutADisplayTheGameSaysSoAndEnds) {
  const fs::path dir = MakeGameDir();
  const pid_t pid = StartGame(dir, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"});
  ASSERT_NE(pid, 0);
  int status = 0;
  const bool ended = EndedWithin(pid, 5s, status);
  if (!ended) Stop(pid);
  ASSERT_TRUE(ended) << "still running without a display";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
  EXPECT_NE(FileText(dir / "stderr.txt").find("Cannot open the window: "), std::string::npos)
      << FileText(dir / "stderr.txt");
  fs::remove_all(dir);
}

}  // namespace
