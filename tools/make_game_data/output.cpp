#include "output.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "art_source.h"

void WriteOut(const std::string& dir, const std::string& relativePath, const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path path = std::filesystem::path(dir) / relativePath;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) ToolFailure("cannot write " + path.string());
}

void WriteOut(const std::string& dir, const std::string& relativePath, const std::string& text) {
  WriteOut(dir, relativePath, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void WritePreview(const std::string& path, const Canvas& canvas, const Palette& palette) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) ToolFailure("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) ToolFailure("PNG writing failed: " + path);
  png_init_io(png, file);
  constexpr int kScale = 2;
  png_set_IHDR(png, info, kWidth * kScale, kHeight * kScale, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(kWidth * kScale * 3));
  for (int y = 0; y < kHeight * kScale; ++y) {
    for (int x = 0; x < kWidth * kScale; ++x) {
      const Rgb& rgb = palette[canvas.Get(x / kScale, y / kScale)];
      for (int k = 0; k < 3; ++k) {
        row[static_cast<std::size_t>(x * 3 + k)] = static_cast<png_byte>((rgb[k] & 63) * 255 / 63);
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}
