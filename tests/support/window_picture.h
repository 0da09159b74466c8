#pragma once
// What a window on a test's X server shows, as the X server dumps it (xwd).

#include <cstddef>
#include <cstdint>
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

// The window's picture now; empty (0 x 0) when it could not be dumped.
WindowPicture Screenshot(const XServer& server, const std::string& window);
