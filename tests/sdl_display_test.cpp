#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include "platform/common/png_file.h"
#include "platform/sdl/picture_scaler.h"
#include "support/game_fixture.h"
#include "support/headless_command.h"
#include "support/png_reader.h"
#include "support/processes.h"
#include "support/sdl_window.h"
#include "support/skips.h"
#include "support/window_picture.h"
#include "support/x_server.h"

namespace fs = std::filesystem;

namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::Surface;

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

// How many of the column's pixels are not black.
int LitPixels(const WindowPicture& picture, int x) {
  int lit = 0;
  for (int y = 0; y < picture.height; ++y) lit += picture.At(x, y) != 0;
  return lit;
}

// The window of 1200 x 600 shows the picture in its middle 800 columns, black
// beside it; a picture cut off for a larger size would run into the right border.
// Empty when it does; else what is wrong.
std::string Letterboxing(const WindowPicture& picture) {
  if (picture.width != 1200 || picture.height != 600) {
    return "the window is " + std::to_string(picture.width) + " x " + std::to_string(picture.height);
  }
  int border = 0;
  int inside = 0;
  for (int x = 0; x < picture.width; ++x) (x < 200 || x >= 1000 ? border : inside) += LitPixels(picture, x);
  if (border != 0) return std::to_string(border) + " lit pixels beside the picture";
  if (inside <= 1000) return "only " + std::to_string(inside) + " lit pixels in the picture";
  return "";
}

// Screenshots until the window shows the picture letterboxed (the title has
// dark moments) or the deadline; what was wrong with the last one.
std::string AwaitLetterboxed(const XServer& server, const std::string& window,
                             std::chrono::steady_clock::time_point deadline) {
  std::string wrong = Letterboxing(Screenshot(server, window));
  while (!wrong.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
    wrong = Letterboxing(Screenshot(server, window));
  }
  return wrong;
}

// Ends the game as closing its window does; what it remembered of the window (window.txt).
std::string ClosedWindowMemory(pid_t pid, const fs::path& dir) {
  ::kill(pid, SIGTERM);
  int status = 0;
  if (!EndedWithin(pid, 10s, status)) Stop(pid);
  return FileText(dir / "window.txt");
}

// The real window on an X server without a window manager: resized, it keeps
// the picture whole and letterboxed; full screen (which then cannot change
// the window) and back show it the same, never a cut-off part.
TEST(SdlDisplay, TheWindowShowsTheWholePictureResizedAndInFullScreenWithoutAWindowManager) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  const XServer server;
  if (!server.Missing().empty()) {
    SKIP_OR_FAIL(server.Missing());
  }
  const fs::path dir = MakeGameDir();
  const pid_t pid =
      StartGame(dir, {server.DisplayVariable(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_NE(pid, 0);
  const std::string window = GameWindow(server, deadline);
  ASSERT_FALSE(window.empty()) << FileText(dir / "stderr.txt");

  server.Xdotool("windowsize --sync " + window + " 1200 600");
  EXPECT_EQ(AwaitLetterboxed(server, window, deadline), "") << "resized";
  server.Xdotool("key --window " + window + " alt+Return");
  EXPECT_EQ(AwaitLetterboxed(server, window, deadline), "") << "full screen";
  server.Xdotool("key --window " + window + " alt+Return");
  EXPECT_EQ(AwaitLetterboxed(server, window, deadline), "") << "back from full screen";

  int status = 0;
  EXPECT_FALSE(EndedWithin(pid, 10ms, status)) << FileText(dir / "stderr.txt");
  // Closed now, it remembers being back in the window, at the window's size, not the screen's.
  const std::string memory = ClosedWindowMemory(pid, dir);
  EXPECT_NE(memory.find("width 1200\nheight 600\n"), std::string::npos) << memory;
  EXPECT_NE(memory.find("fullscreen 0\n"), std::string::npos) << memory;
  fs::remove_all(dir);
}

// A picture as the game holds it: colour numbers, and the DAC levels that
// give their colours.
struct SourcePicture {
  Surface video{};
  platform::common::DacLevels dac{};
  std::array<int, 3> Rgb(int x, int y) const {
    const auto& levels = dac[video[static_cast<std::size_t>(y) * kScreenWidth + x]];
    return {platform::common::EightBitLevel(levels[0]), platform::common::EightBitLevel(levels[1]),
            platform::common::EightBitLevel(levels[2])};
  }
};

// A snapshot turned back into colour numbers and levels: a colour number for each
// colour it holds, the level whose 8-bit value it is. False when it cannot be.
bool ReadSnapshot(const std::string& file, SourcePicture& picture) {
  int width = 0;
  int height = 0;
  const std::vector<std::uint8_t> rgb = ReadPng(file, width, height);
  if (width != kScreenWidth || height != kScreenHeight) return false;
  std::vector<std::array<std::uint8_t, 3>> colours;
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
    const std::array<std::uint8_t, 3> colour{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    auto found = std::find(colours.begin(), colours.end(), colour);
    if (found == colours.end()) {
      if (colours.size() == picture.dac.size()) return false;
      for (int c = 0; c < 3; ++c) {
        const auto level = static_cast<std::uint8_t>(colour[c] >> 2);
        if (platform::common::EightBitLevel(level) != colour[c]) return false;
        picture.dac[colours.size()][c] = level;
      }
      found = colours.insert(colours.end(), colour);
    }
    picture.video[i] = static_cast<std::uint8_t>(found - colours.begin());
  }
  return true;
}

// What a window of this size should show: black, with the picture scaled into
// its 4:3 area by the game's own scaler.
WindowPicture ScaledWindow(const SourcePicture& source, int width, int height) {
  WindowPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  const platform::sdl::PictureArea area = platform::sdl::FitPicture(width, height);
  platform::sdl::PictureScaler scaler;
  scaler.SetSize(area.width, area.height);
  platform::sdl::SourceRows all;
  all.fill(true);
  scaler.Scale(source.video, platform::sdl::DacColours(source.dac, {16, 8, 0}), all,
               reinterpret_cast<std::uint8_t*>(picture.pixels.data() + area.y * width + area.x), width * 4);
  return picture;
}

int Channel(std::uint32_t pixel, int c) { return static_cast<int>(pixel >> (16 - 8 * c) & 0xFF); }

// The first pixel that is off by more than rounding, described; empty when none is.
std::string Difference(const WindowPicture& shown, const WindowPicture& expected) {
  if (shown.width != expected.width || shown.height != expected.height) {
    return "the window is " + std::to_string(shown.width) + " x " + std::to_string(shown.height);
  }
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        if (std::abs(Channel(shown.At(x, y), c) - Channel(expected.At(x, y), c)) > 1) {
          char text[80];
          std::snprintf(text, sizeof text, "at %d, %d the window shows %06x, the scaler makes %06x", x, y,
                        shown.At(x, y), expected.At(x, y));
          return text;
        }
      }
    }
  }
  return "";
}

// Screenshots until the window shows the expected picture or the deadline; the last one.
WindowPicture AwaitPicture(const XServer& server, const std::string& window, const WindowPicture& expected,
                           std::chrono::steady_clock::time_point deadline) {
  WindowPicture shown = Screenshot(server, window);
  while (!Difference(shown, expected).empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
    shown = Screenshot(server, window);
  }
  return shown;
}

// A source pixel across a one-pixel line: along the axis, its colour stands out
// by at least a quarter of the range from the two pixels either side, which
// have the colour of the two beyond them.
struct LinePixel {
  int x;
  int y;
  std::array<int, 3> line;
  std::array<int, 3> around;
};

std::vector<LinePixel> LinePixels(const SourcePicture& source, bool alongRows) {
  std::vector<LinePixel> found;
  const int dx = alongRows ? 0 : 1;
  const int dy = alongRows ? 1 : 0;
  for (int y = 2 * dy; y < kScreenHeight - 2 * dy; ++y) {
    for (int x = 2 * dx; x < kScreenWidth - 2 * dx; ++x) {
      const std::array<int, 3> around = source.Rgb(x - dx, y - dy);
      const std::array<int, 3> line = source.Rgb(x, y);
      bool stands = true;
      for (int step : {-2, 1, 2}) stands = stands && source.Rgb(x + step * dx, y + step * dy) == around;
      int contrast = 0;
      for (int c = 0; c < 3; ++c) contrast = std::max(contrast, std::abs(line[c] - around[c]));
      if (stands && contrast >= 64) found.push_back({x, y, line, around});
    }
  }
  return found;
}

// How many window pixels along the axis a source pixel covers, read from the
// window alone: a pixel of its colour counts one, a blend with the colour
// around it its share, on the channel where the two differ most.
struct Coverage {
  double weight = 0;
  int whole = 0;  // pixels of exactly its colour
};

Coverage Covered(const WindowPicture& shown, const platform::sdl::PictureArea& area, const LinePixel& pixel,
                 bool alongRows) {
  const double scale = alongRows ? area.height / double{kScreenHeight} : area.width / double{kScreenWidth};
  const int at = alongRows ? pixel.y : pixel.x;
  // Across the axis, the window pixel at the middle of the source pixel is wholly inside it.
  const int across = alongRows ? area.x + static_cast<int>((pixel.x + 0.5) * area.width / kScreenWidth)
                               : area.y + static_cast<int>((pixel.y + 0.5) * area.height / kScreenHeight);
  // Along it, the window pixels wholly within the two source pixels either side and itself.
  const int first = (alongRows ? area.y : area.x) + static_cast<int>(std::ceil((at - 2) * scale));
  const int end = (alongRows ? area.y : area.x) + static_cast<int>((at + 3) * scale);
  int channel = 0;
  for (int c = 1; c < 3; ++c) {
    if (std::abs(pixel.line[c] - pixel.around[c]) > std::abs(pixel.line[channel] - pixel.around[channel])) channel = c;
  }
  Coverage coverage;
  for (int i = first; i < end; ++i) {
    const std::uint32_t shownPixel = alongRows ? shown.At(across, i) : shown.At(i, across);
    coverage.weight += double(Channel(shownPixel, channel) - pixel.around[channel]) /
                       (pixel.line[channel] - pixel.around[channel]);
    bool whole = true;
    for (int c = 0; c < 3; ++c) whole = whole && Channel(shownPixel, c) == pixel.line[c];
    coverage.whole += whole;
  }
  return coverage;
}

// Every one-pixel line of the picture covers as many window rows and columns
// as the picture is scaled, within a tenth; a columnsWhole other than 0 asks
// each to fill exactly that many columns with its own colour.
void ExpectEvenWeights(const WindowPicture& shown, const SourcePicture& source, int columnsWhole,
                       const std::string& when) {
  const platform::sdl::PictureArea area = platform::sdl::FitPicture(shown.width, shown.height);
  for (const bool alongRows : {true, false}) {
    const std::vector<LinePixel> pixels = LinePixels(source, alongRows);
    const double scale = alongRows ? area.height / double{kScreenHeight} : area.width / double{kScreenWidth};
    std::vector<bool> lines(alongRows ? kScreenHeight : kScreenWidth);
    int wrong = 0;
    std::string first;
    for (const LinePixel& pixel : pixels) {
      const Coverage coverage = Covered(shown, area, pixel, alongRows);
      lines[alongRows ? pixel.y : pixel.x] = true;
      const bool whole = columnsWhole == 0 || alongRows || coverage.whole == columnsWhole;
      if (std::abs(coverage.weight - scale) <= 0.1 && whole) continue;
      if (wrong++ == 0) {
        first = "source pixel " + std::to_string(pixel.x) + ", " + std::to_string(pixel.y) + " covers " +
                std::to_string(coverage.weight) + " (" + std::to_string(coverage.whole) + " whole)";
      }
    }
    const char* axis = alongRows ? "rows" : "columns";
    EXPECT_EQ(wrong, 0) << when << ": " << wrong << " of " << pixels.size() << " line pixels cover other than "
                        << scale << " " << axis << ", first " << first;
    EXPECT_GE(std::count(lines.begin(), lines.end(), true), 20) << when << ": too few one-pixel lines across the "
                                                                << axis;
  }
}

// The tank selection waits for its first key with a still picture: recorded
// headless, its picture is what the real window must show, scaled by the
// game's scaler, at the starting size, resized, and in full screen; and from
// the window's own pixels every one-pixel line keeps the scale's weight.
TEST(SdlDisplay, TheWindowShowsExactlyTheSharpScaledPictureAtEverySize) {
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  const XServer server;
  if (!server.Missing().empty()) {
    SKIP_OR_FAIL(server.Missing());
  }
  const fs::path dir = MakeGameDir();
  const fs::path keys = dir / "selection.keys";
  const fs::path replay = dir / "selection.replay";
  WriteGameFile(dir.string(), "selection.keys", "9.1 enter\n");
  const CommandOutcome recorded = RunHeadlessCommand(
      dir.string(), "--dir " + Quoted(dir.string()) + " --script " + Quoted(keys.string()) + " --clock 36000" +
                        " --until 60 --record " + Quoted(replay.string()) + " --snap 12=" +
                        Quoted((dir / "early.png").string()) + " --snap-exit " + Quoted((dir / "late.png").string()));
  ASSERT_EQ(recorded.status, 3) << recorded.errors;
  ASSERT_EQ(FileText(dir / "early.png"), FileText(dir / "late.png")) << "the picture changes while it waits";
  SourcePicture source;
  ASSERT_TRUE(ReadSnapshot((dir / "late.png").string(), source));

  const Child game = WindowGame(server, dir, "window", {"--window", "960x720", "--replay", replay.string()});
  const pid_t pid = Start(game);
  ASSERT_NE(pid, 0);
  const std::string window = GameWindow(server, deadline);
  ASSERT_FALSE(window.empty()) << FileText(game.err);

  // The selection shows about eleven seconds into the replay.
  WindowPicture shown = AwaitPicture(server, window, ScaledWindow(source, 960, 720), deadline);
  EXPECT_EQ(Difference(shown, ScaledWindow(source, 960, 720)), "") << "at 960 x 720";
  ExpectEvenWeights(shown, source, 3, "at 960 x 720");

  server.Xdotool("windowsize --sync " + window + " 1200 600");
  shown = AwaitPicture(server, window, ScaledWindow(source, 1200, 600), deadline);
  EXPECT_EQ(Difference(shown, ScaledWindow(source, 1200, 600)), "") << "resized to 1200 x 600";
  ExpectEvenWeights(shown, source, 0, "resized to 1200 x 600");

  // Without a window manager the full-screen window keeps its place and size:
  // moved and sized to the screen, as a window manager would.
  server.Xdotool("key --window " + window + " alt+Return");
  server.Xdotool("windowmove --sync " + window + " 0 0 windowsize --sync " + window + " 1920 1080");
  shown = AwaitPicture(server, window, ScaledWindow(source, 1920, 1080), deadline);
  EXPECT_EQ(Difference(shown, ScaledWindow(source, 1920, 1080)), "") << "full screen";
  ExpectEvenWeights(shown, source, 0, "full screen");

  int status = 0;
  EXPECT_FALSE(EndedWithin(pid, 10ms, status)) << FileText(game.err);
  // Alt+Enter made it full screen: closed now, it remembers so.
  const std::string memory = ClosedWindowMemory(pid, dir);
  EXPECT_NE(memory.find("fullscreen 1\n"), std::string::npos) << memory;
  fs::remove_all(dir);
}

// With no display to open the window on, the game says so and ends, rather
// than running on SDL's offscreen driver with no window.
// What xwininfo says of a window: "Absolute upper-left X:  201" and the like.
int WindowInfo(const XServer& server, const std::string& window, const std::string& field) {
  const std::string info = server.Output("xwininfo -id " + window);
  const std::size_t at = info.find(field + ":");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + field.size() + 1);
}

// The window's inside on the screen once the window manager has framed it, as "x y width height".
std::string FramedPlace(const XServer& server, const std::string& window) {
  std::string place, before;
  for (int tries = 0; tries < 100; ++tries) {
    if (server.Output("xprop -id " + window + " _NET_FRAME_EXTENTS").find(" = ") != std::string::npos) {
      place = std::to_string(WindowInfo(server, window, "Absolute upper-left X")) + " " +
              std::to_string(WindowInfo(server, window, "Absolute upper-left Y")) + " " +
              std::to_string(WindowInfo(server, window, "Width")) + " " +
              std::to_string(WindowInfo(server, window, "Height"));
      if (place == before) return place;
      before = place;
    }
    std::this_thread::sleep_for(50ms);
  }
  return "not framed: " + place;
}

// Under a window manager that frames the window, every start opens it where the
// last one left it (the frame's offset must not creep into the remembered place),
// and a remembered size past any screen gives the default window.
TEST(SdlDisplay, UnderAWindowManagerTheWindowOpensWhereItWasLeft) {
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  const XServer server;
  if (!server.Missing().empty()) {
    SKIP_OR_FAIL(server.Missing());
  }
  if (server.Output("command -v openbox").empty()) {
    SKIP_OR_FAIL("openbox is missing (scripts/deps installs it)");
  }
  const fs::path dir = MakeGameDir();
  Child manager;
  manager.argv = {"openbox"};
  manager.env = {server.DisplayVariable()};
  manager.err = (dir / "openbox.err").string();
  const pid_t managerPid = Start(manager);
  ASSERT_NE(managerPid, 0);
  for (int tries = 0; tries < 100; ++tries) {
    if (server.Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos) break;
    std::this_thread::sleep_for(50ms);
  }
  const std::vector<std::string> env = {server.DisplayVariable(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                        "ASAN_OPTIONS=detect_leaks=0"};
  // Starts the game, reads where its window opened, closes it as the window's close button does.
  const auto start = [&] {
    const pid_t pid = StartGame(dir, env);
    const std::string window = GameWindow(server, deadline);
    const std::string place = window.empty() ? "no window" : FramedPlace(server, window);
    ::kill(pid, SIGTERM);
    int status = 0;
    if (!EndedWithin(pid, 5s, status)) Stop(pid);
    return place;
  };
  const std::string left = "width 640\nheight 480\nx 200\ny 150\nfullscreen 0\n";
  std::ofstream(dir / "window.txt") << left;
  std::vector<std::string> places;
  for (int n = 0; n < 5; ++n) {
    places.push_back(start());
    EXPECT_EQ(FileText(dir / "window.txt"), left) << "start " << n + 1;
  }
  EXPECT_EQ(places, std::vector<std::string>(5, places[0])) << FileText(dir / "stderr.txt");
  EXPECT_EQ(places[0].substr(places[0].find(' ', places[0].find(' ') + 1) + 1), "640 480");

  std::ofstream(dir / "window.txt") << "width 99999\nheight 99999\n";
  const std::string place = start();
  EXPECT_EQ(place.substr(place.find(' ', place.find(' ') + 1) + 1), "960 720") << FileText(dir / "stderr.txt");
  EXPECT_NE(FileText(dir / "window.txt").find("width 960\nheight 720\n"), std::string::npos);

  ::kill(managerPid, SIGTERM);
  int status = 0;
  if (!EndedWithin(managerPid, 5s, status)) Stop(managerPid);
  fs::remove_all(dir);
}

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
