#pragma once
// Reading back the PNG files the game and its tools write.

#include <cstdint>
#include <string>
#include <vector>

#include <png.h>

// The pixels of a PNG file in the given format (PNG_FORMAT_RGB, PNG_FORMAT_RGBA); empty when it cannot be read.
inline std::vector<std::uint8_t> ReadPng(const std::string& file, int& width, int& height,
                                         png_uint_32 format = PNG_FORMAT_RGB) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  image.format = format;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}
