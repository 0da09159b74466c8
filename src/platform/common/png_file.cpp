/*
 * Writes raw RGB or RGBA bytes as 8-bit PNG files through libpng. The public functions fix the
 * number of channels, WritePixels checks the buffer and points at its rows, and WriteRows makes
 * the libpng calls. Every failure comes back as false.
 */
#include "platform/common/png_file.h"

#include <csetjmp>
#include <cstdio>

#include <png.h>

#include "platform/common/file_system.h"

namespace platform::common {

namespace {

// Kept apart from WritePixels so no object with a destructor lives across setjmp.
bool WriteRows(std::FILE* file, int width, int height, int colourType, const std::vector<png_bytep>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // An error in any later libpng call jumps back here with a nonzero result, so this must come
  // before them; both structures are then freed.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Channels 3 for RGB, 4 for RGBA.
bool WritePixels(std::FILE* file, int width, int height, int channels, const std::vector<std::uint8_t>& pixels) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
  // The row pointers rely on this exact size: 320 x 200 in RGB needs 192,000 bytes.
  if (width <= 0 || height <= 0 || pixels.size() != rowBytes * height) return false;
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * rowBytes);
  }
  return WriteRows(file, width, height, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, rows);
}

bool WritePixels(const std::string& path, int width, int height, int channels, const std::vector<std::uint8_t>& pixels) {
  std::FILE* file = OpenFile(path, "wb");
  if (file == nullptr) return false;
  const bool written = WritePixels(file, width, height, channels, pixels);
  // fclose comes first so that the file is closed even after a failed write, and an error in its
  // last flush counts too.
  return std::fclose(file) == 0 && written;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  return WritePixels(path, width, height, 3, rgb);
}

bool WritePng(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& rgb) {
  // The file stays open, so flushing is what brings a late write error to light here.
  return WritePixels(file, width, height, 3, rgb) && std::fflush(file) == 0;
}

bool WritePngRgba(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  return WritePixels(path, width, height, 4, rgba);
}

}  // namespace platform::common
