#include "platform/common/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/common/system_calls.h"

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
  const std::string temporary = dir + "/.screenshot.tmp" + std::to_string(ProcessId());
  if (!WritePng(temporary, kScreenWidth, kScreenHeight, DisplayRgb(video, dac))) {
    std::error_code error;
    std::filesystem::remove(Utf8Path(temporary), error);
    return {};
  }
  // A link never replaces a file, so no shot overwrites another, whoever took it.
  std::string taken;
  for (int number = 1; number <= kMostPerSecond && taken.empty(); ++number) {
    const std::string path = dir + "/" + ScreenshotName(local, number);
    const LinkResult link = LinkNew(temporary, path);
    if (link == LinkResult::kMade) taken = path;
    else if (link == LinkResult::kFailed) break;
  }
  std::error_code error;
  std::filesystem::remove(Utf8Path(temporary), error);
  return taken;
}

}  // namespace platform::common
