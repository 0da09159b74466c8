#include "platform/common/whole_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/common/file_system.h"

namespace platform::common {

namespace {

// At most maxBytes + 1 bytes, read in pieces: the size on disk may change while it is read.
std::optional<std::vector<std::uint8_t>> ReadOpenFile(std::FILE* file, std::size_t maxBytes) {
  std::vector<std::uint8_t> bytes;
  const std::size_t wanted = maxBytes + 1;
  constexpr std::size_t kPiece = 64 * 1024;
  while (bytes.size() < wanted) {
    const std::size_t at = bytes.size();
    bytes.resize(at + std::min(kPiece, wanted - at));
    const std::size_t got = std::fread(bytes.data() + at, 1, bytes.size() - at, file);
    bytes.resize(at + got);
    if (got == 0) break;
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
  std::string error;
  std::FILE* file = OpenRegularFile(path, error);
  if (file == nullptr) return std::nullopt;
  return ReadOpenFile(file, maxBytes);
}

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
  std::FILE* file = OpenRegularFile(path, error);
  if (file == nullptr) return false;
  const std::optional<std::vector<std::uint8_t>> bytes = ReadOpenFile(file, kMaxTextFileBytes);
  if (!bytes) {
    error = "it cannot be read";
    return false;
  }
  if (bytes->size() > kMaxTextFileBytes) {
    error = "it is larger than " + std::to_string(kMaxTextFileBytes >> 20) + " MiB";
    return false;
  }
  text.assign(bytes->begin(), bytes->end());
  return true;
}

std::string TemporaryPath(const std::string& path, long pid) { return path + kTemporaryMark + std::to_string(pid); }

std::FILE* CreateTemporary(const std::string& path) {
  // The process id keeps two copies of the game from writing the same temporary file.
  const std::string temporary = TemporaryPath(path, ProcessId());
  std::FILE* file = CreateNewFile(temporary);
  if (file != nullptr || errno != EEXIST) return file;
  // Whatever holds our own name (a link planted there, a dead namesake's leftover) is
  // removed, never written through.
  if (KindAt(temporary) == FileKind::Directory || !RemoveName(temporary)) {
    errno = EEXIST;
    return nullptr;
  }
  return CreateNewFile(temporary);
}

bool ReplaceWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string temporary = TemporaryPath(path, ProcessId());
  std::FILE* file = CreateTemporary(path);
  if (file == nullptr) return false;
  bool complete = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  complete = std::fflush(file) == 0 && complete;
  complete = std::fclose(file) == 0 && complete;
  if (!complete || !RenameFile(temporary, path)) {
    RemoveName(temporary);
    return false;
  }
  return true;
}

}  // namespace platform::common
