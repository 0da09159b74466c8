#include "platform/common/screenshot.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/common/file_system.h"
#include "platform/common/whole_file.h"

namespace platform::common {
namespace {

constexpr int kMostPerSecond = 1000;

}  // namespace

std::string ScreenshotName(const std::tm& local, int number) {
  char name[96];
  const int length = std::snprintf(name, sizeof name, "gravlok-%04d-%02d-%02d-%02d%02d%02d", local.tm_year + 1900,
                                   local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  // Built in one buffer: joining strings here trips a false GCC 12 restrict warning in release builds.
  const std::size_t used = std::min(static_cast<std::size_t>(std::max(length, 0)), sizeof name - 1);
  if (number > 1) std::snprintf(name + used, sizeof name - used, "-%d.png", number);
  else std::snprintf(name + used, sizeof name - used, ".png");
  return name;
}

std::string SaveScreenshot(const std::string& dir, const Surface& video, const DacLevels& dac, const std::tm& local) {
  const std::string temporary = TemporaryPath(dir + "/" + kScreenshotScratch, ProcessId());
  std::FILE* file = CreateTemporary(dir + "/" + kScreenshotScratch);
  if (file == nullptr) return {};
  const bool written = WritePng(file, kScreenWidth, kScreenHeight, DisplayRgb(video, dac));
  if (std::fclose(file) != 0 || !written) {
    RemoveName(temporary);
    return {};
  }
  // A link never replaces a file, so no shot overwrites another, whoever took it.
  std::string taken;
  for (int number = 1; number <= kMostPerSecond && taken.empty(); ++number) {
    const std::string path = dir + "/" + ScreenshotName(local, number);
    if (AddName(temporary, path)) taken = path;
    else if (errno != EEXIST) break;
  }
  RemoveName(temporary);
  return taken;
}

}  // namespace platform::common
