#include "desktop_icons.h"

#include <filesystem>

#include "art_source.h"
#include "game_palettes.h"
#include "platform/common/png_file.h"

void WriteDesktopIcons(const std::string& dir, const Tank& tank) {
  const Palette palette = StandardPalette();
  const TankPicture& picture = tank.facings[3];
  for (int size : kIconSizes) {
    // Whole pixels only, so the art stays crisp; the tank sits in the middle.
    const int scale = size / kTankPixels;
    const int margin = (size - scale * kTankPixels) / 2;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
    for (int y = 0; y < scale * kTankPixels; ++y) {
      for (int x = 0; x < scale * kTankPixels; ++x) {
        const int colour = picture[y / scale][x / scale];
        if (colour == 0) continue;
        std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y + margin) * size + x + margin) * 4];
        for (int k = 0; k < 3; ++k) {
          pixel[k] = platform::common::EightBitLevel(static_cast<std::uint8_t>(palette[colour][k] & 63));
        }
        pixel[3] = 255;
      }
    }
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(dir) / name / "apps";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "gravlok.png").string();
    if (!platform::common::WritePngRgba(path, size, size, rgba)) ToolFailure("cannot write " + path);
  }
}
