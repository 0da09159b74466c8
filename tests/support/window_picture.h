#pragma once
// What a real window shows on the test's X server, read with xwd, and kept
// as a PNG for a reader of the test's results.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/x_server.h"

// A window's picture from an X dump: 24-bit colours, row by row.
struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF; }
};

// The window's picture now; empty when it cannot be read.
WindowPicture Screenshot(const XServer& server, const std::string& window);

// Writes the picture as an RGB PNG, making its directory; false when it cannot.
bool SavePicture(const WindowPicture& picture, const std::filesystem::path& file);

// Where the tests of the real window leave their pictures: screenshots/ in the build directory.
std::filesystem::path ScreenshotDir();
