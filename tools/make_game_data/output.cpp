/*
 * Puts generated data on disk, either as given bytes or as a canvas turned into RGB through its
 * palette. Both ways make the parent directories first and report a failed write through
 * ToolFailure.
 */
#include "output.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "art_source.h"
#include "platform/common/png_file.h"

void WriteOut(const std::string& dir, const std::string& relativePath, const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path path = std::filesystem::path(dir) / relativePath;
  std::filesystem::create_directories(path.parent_path());
  // Binary mode keeps the "\r\n" of the generated texts as it is; text mode on Windows would add a
  // second "\r".
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers opening and
  // writing.
  if (!out) ToolFailure("cannot write " + path.string());
}

void WriteOut(const std::string& dir, const std::string& relativePath, const std::string& text) {
  WriteOut(dir, relativePath, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void WritePreview(const std::string& path, const Canvas& canvas, const Palette& palette) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  constexpr int kScale = 2;
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(kWidth * kScale * kHeight * kScale * 3));
  for (int y = 0; y < kHeight * kScale; ++y) {
    for (int x = 0; x < kWidth * kScale; ++x) {
      // Halving the coordinates repeats each pixel: output columns 0 and 1 both read canvas column
      // 0.
      const Rgb& colour = palette[canvas.Get(x / kScale, y / kScale)];
      // Levels as the display shows them (the DAC keeps six bits).
      for (int k = 0; k < 3; ++k) rgb.push_back(platform::common::EightBitLevel(static_cast<std::uint8_t>(colour[k] & 63)));
    }
  }
  if (!platform::common::WritePng(path, kWidth * kScale, kHeight * kScale, rgb)) ToolFailure("cannot write " + path);
}
