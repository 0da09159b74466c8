/*
 * Turns the dump that xwd prints into rows of pixels, and such a picture into a PNG. Screenshot
 * checks the dump's length before it reads the header and again before it reads pixels, so a
 * failed or cut dump gives an empty picture, which SavePicture then refuses.
 */
#include "support/window_picture.h"

#include <system_error>

#include "platform/common/png_file.h"

WindowPicture Screenshot(const XServer& server, const std::string& window) {
  const std::string dump = server.Output("xwd -silent -id " + window);
  WindowPicture picture;
  // The header is a row of 32-bit words, most significant byte first; word n starts at byte 4 * n.
  const auto field = [&](std::size_t n) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(dump[4 * n + i]);
    return value;
  };
  // The length test must come first: the highest word read below is 19, which ends at byte 80.
  if (dump.size() < 100 || field(11) != 32) return picture;
  // The pixels follow the header, whose length is word 0, and a colour table of 12 bytes an entry.
  const std::size_t start = field(0) + field(19) * 12;
  const std::uint32_t rowBytes = field(12);
  picture.width = static_cast<int>(field(4));
  picture.height = static_cast<int>(field(5));
  // Returns a fresh picture, because this one already has a width and height but no pixels.
  if (dump.size() < start + rowBytes * picture.height) return {};
  // The pixels have a byte order of their own, separate from the header's.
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

bool SavePicture(const WindowPicture& picture, const std::filesystem::path& file) {
  if (picture.pixels.empty()) return false;
  std::vector<std::uint8_t> rgb;
  rgb.reserve(picture.pixels.size() * 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t colour = picture.At(x, y);
      rgb.insert(rgb.end(), {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                             static_cast<std::uint8_t>(colour)});
    }
  }
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  return platform::common::WritePng(file.string(), picture.width, picture.height, rgb);
}

std::filesystem::path ScreenshotDir() { return std::filesystem::path(GRAVLOK_BUILD_DIR) / "screenshots"; }
