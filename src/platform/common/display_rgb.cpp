#include "platform/common/png_file.h"

namespace platform::common {

std::vector<std::uint8_t> DisplayRgb(const Surface& video, const DacLevels& dac) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(kScreenWidth * kScreenHeight * 3);
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
    for (std::uint8_t level : dac[video[i]]) rgb.push_back(EightBitLevel(level & 63));
  }
  return rgb;
}

}  // namespace platform::common
