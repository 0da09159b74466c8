#include "platform/common/message_band.h"

namespace platform::common {
namespace {

// The band's own colours, in entries of the copy of the DAC.
constexpr std::uint8_t kBand = 254;
constexpr std::uint8_t kInk = 255;
constexpr int kBandTop = 92;
constexpr int kBandRows = 16;
constexpr int kGlyph = 8;

}  // namespace

void DrawMessageBand(Surface& video, DacLevels& dac, const std::string& message) {
  dac[kBand] = {0, 0, 0};
  dac[kInk] = {63, 63, 63};
  for (int y = kBandTop; y < kBandTop + kBandRows; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) video[y * kScreenWidth + x] = kBand;
  }
  const std::string text = message.substr(0, kScreenWidth / kGlyph);
  const int left = (kScreenWidth - kGlyph * static_cast<int>(text.size())) / 2;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::array<std::uint8_t, 8>& glyph = Game().Glyph(static_cast<unsigned char>(text[i]));
    for (int row = 0; row < kGlyph; ++row) {
      for (int column = 0; column < kGlyph; ++column) {
        if ((glyph[row] >> (7 - column) & 1) == 0) continue;
        video[(kBandTop + 4 + row) * kScreenWidth + left + kGlyph * static_cast<int>(i) + column] = kInk;
      }
    }
  }
}

}  // namespace platform::common
