/*
 * Renders a tank picture as square RGBA icons and writes them either as PNG files in folders named
 * by size or as one .ico file. IconPixels does the drawing for both writers. The .ico writer fills
 * the directory and the images in separate buffers, because each directory entry needs its image's
 * length and offset, and joins them at the end.
 */
#include "desktop_icons.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "art_source.h"
#include "game_palettes.h"
#include "platform/common/png_file.h"

namespace {

// The icon at one size, RGBA rows from the top.
std::vector<std::uint8_t> IconPixels(const Tank& tank, int size) {
  const Palette palette = StandardPalette();
  const TankPicture& picture = tank.facings[3];
  // Whole pixels only, so the art stays crisp; the tank sits in the middle.
  const int scale = size / kTankPixels;
  // An odd remainder puts the spare pixel at the right and bottom. A size below kTankPixels gives
  // scale 0, and the image stays fully transparent.
  const int margin = (size - scale * kTankPixels) / 2;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
  for (int y = 0; y < scale * kTankPixels; ++y) {
    for (int x = 0; x < scale * kTankPixels; ++x) {
      const int colour = picture[y / scale][x / scale];
      // Colour 0 is the clear ground: the buffer starts as zeros, alpha included.
      if (colour == 0) continue;
      std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y + margin) * size + x + margin) * 4];
      for (int k = 0; k < 3; ++k) {
        pixel[k] = platform::common::EightBitLevel(static_cast<std::uint8_t>(palette[colour][k] & 63));
      }
      pixel[3] = 255;
    }
  }
  return rgba;
}

void Little(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  // Shifting writes the low byte first whatever the byte order of the host.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

void WriteDesktopIcons(const std::string& dir, const Tank& tank) {
  for (int size : kIconSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(dir) / name / "apps";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "gravlok.png").string();
    if (!platform::common::WritePngRgba(path, size, size, IconPixels(tank, size))) ToolFailure("cannot write " + path);
  }
}

void WriteWindowsIcon(const std::string& path, const Tank& tank) {
  // An .ico file: a directory of images, each a 32-bit bitmap upside down with an empty mask after it.
  constexpr int kCount = static_cast<int>(std::size(kIconSizes));
  std::vector<std::uint8_t> head;
  std::vector<std::uint8_t> images;
  // The directory opens with a reserved zero, type 1 for icons, and the image count.
  Little(head, 0, 2);
  Little(head, 1, 2);
  Little(head, kCount, 2);
  for (int size : kIconSizes) {
    const std::vector<std::uint8_t> rgba = IconPixels(tank, size);
    const std::size_t start = images.size();
    // Each image starts with a 40-byte bitmap header.
    Little(images, 40, 4);
    Little(images, static_cast<std::uint32_t>(size), 4);
    Little(images, static_cast<std::uint32_t>(size * 2), 4);  // the colours and the mask
    Little(images, 1, 2);
    Little(images, 32, 2);
    // Six zero fields finish the header; the first means no compression.
    for (int i = 0; i < 6; ++i) Little(images, 0, 4);
    for (int y = size - 1; y >= 0; --y) {
      for (int x = 0; x < size; ++x) {
        const std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
        // Bitmaps store blue first, so red and blue change places.
        images.insert(images.end(), {pixel[2], pixel[1], pixel[0], pixel[3]});
      }
    }
    // The mask has one bit a pixel, with rows padded to four bytes: size 48 takes 8 bytes a row,
    // 384 in all.
    images.insert(images.end(), static_cast<std::size_t>((size + 31) / 32 * 4 * size), 0);
    head.push_back(static_cast<std::uint8_t>(size % 256));  // 256 is written as 0
    head.push_back(static_cast<std::uint8_t>(size % 256));
    Little(head, 0, 2);
    Little(head, 1, 2);
    Little(head, 32, 2);
    Little(head, static_cast<std::uint32_t>(images.size() - start), 4);
    // Offsets count from the start of the file, past the 6-byte head and the 16-byte entries: with
    // six sizes the first image lies at 102.
    Little(head, static_cast<std::uint32_t>(6 + 16 * kCount + start), 4);
  }
  head.insert(head.end(), images.begin(), images.end());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // A file that failed to open is caught here too, as the stream stays in its failed state.
  if (!out) ToolFailure("cannot write " + path);
}
