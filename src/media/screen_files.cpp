#include "media/screen_files.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "frame/fatal_error.h"
#include "platform/platform.h"

namespace {

constexpr std::size_t kHeaderBytes = 7;
constexpr std::uint8_t kMarker = 0xFD;
constexpr long kVideoSegment = 0xA000;

void PutWord(std::vector<std::uint8_t>& bytes, long value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Visits the runs of count bytes from bytePosition in the surface's window,
// which wraps at 65,536: run(window index, offset into the body, run length).
template <typename Run>
void ForEachWindowRun(long bytePosition, std::size_t count, Run run) {
  std::size_t at = static_cast<std::size_t>(bytePosition & 0xFFFF);
  for (std::size_t done = 0; done < count; at = 0) {
    const std::size_t length = std::min(count - done, static_cast<std::size_t>(kSurfaceWindow) - at);
    run(at, done, length);
    done += length;
  }
}

std::string ScreenPath(const std::string& name) { return "pcx\\" + name + ".pcx"; }

}  // namespace

void SaveImageFile(const std::string& path, const Surface& surface, long bytePosition, long length) {
  // Only video memory has a paragraph address; readers never look at it.
  const long segment = &surface == &platform::VideoMemory() ? kVideoSegment + bytePosition / 16 : 0;
  const std::size_t bodyLength = static_cast<std::size_t>(std::max(length, 0L));
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kHeaderBytes + bodyLength);
  bytes.push_back(kMarker);
  PutWord(bytes, segment);
  PutWord(bytes, 0);
  PutWord(bytes, length);
  bytes.resize(kHeaderBytes + bodyLength);
  ForEachWindowRun(bytePosition, bodyLength, [&](std::size_t at, std::size_t done, std::size_t run) {
    std::memcpy(&bytes[kHeaderBytes + done], &surface[at], run);
  });
  if (!platform::WriteFile(path, bytes)) FatalError(kDeviceIoError, path);
}

std::vector<std::uint8_t> ReadImageFile(const std::string& path) { return ReadFileOrFail(path, kMaxImageFileBytes); }

void LoadImageFile(const std::string& path, Surface& surface, long bytePosition) {
  const std::vector<std::uint8_t> bytes = ReadImageFile(path);
  if (bytes.size() < kHeaderBytes) FatalError(kInputPastEnd, path);
  const std::size_t length = bytes[5] | (bytes[6] << 8);
  // A body shorter than its length loads what is there.
  const std::size_t available = std::min(length, bytes.size() - kHeaderBytes);
  ForEachWindowRun(bytePosition, available, [&](std::size_t at, std::size_t done, std::size_t run) {
    std::memcpy(&surface[at], &bytes[kHeaderBytes + done], run);
  });
}

void LoadScreen(const std::string& name, Surface& surface, int origin) {
  LoadImageFile(ScreenPath(name), surface, origin);
}

// The dump always starts at the surface's first byte, whatever origin the caller names.
void SaveScreen(const std::string& name, const Surface& surface, int) {
  SaveImageFile(ScreenPath(name), surface, 0, kScreenImageLength);
}

void CopyPage(const Surface& source, Surface& destination, const std::string& tempFile) {
  SaveImageFile(tempFile, source, 0, kScreenImageLength);
  LoadImageFile(tempFile, destination, 0);
  if (&destination == &platform::VideoMemory()) platform::ShowFrame();
}
