#include "platform/common/whole_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/common/system_calls.h"

namespace platform::common {

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
  std::error_code error;
  const std::filesystem::path name = Utf8Path(path);
  if (!std::filesystem::is_regular_file(name, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(name, error);
  if (error) return std::nullopt;
  std::FILE* file = OpenFile(path, "rb");
  if (file == nullptr) return std::nullopt;
  const std::uintmax_t wanted = std::min<std::uintmax_t>(size, std::uintmax_t{maxBytes} + 1);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(wanted));
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

bool ReadTextFile(const std::string& path, std::string& text) {
  std::ifstream in(Utf8Path(path), std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return !in.bad();
}

std::string TemporaryPath(const std::string& path, long pid) { return path + kTemporaryMark + std::to_string(pid); }

bool ReplaceWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The process id keeps two copies of the game from writing the same temporary file.
  const std::string temporary = TemporaryPath(path, ProcessId());
  std::FILE* file = OpenFile(temporary, "wb");
  if (file == nullptr) return false;
  bool complete = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  complete = std::fflush(file) == 0 && complete;
  complete = std::fclose(file) == 0 && complete;
  if (!complete || !RenameOver(temporary, path)) {
    std::error_code error;
    std::filesystem::remove(Utf8Path(temporary), error);
    return false;
  }
  return true;
}

}  // namespace platform::common
