#include <gtest/gtest.h>

#include <bitset>
#include <string>

#include "frame/platform_view.h"
#include "platform/common/message_band.h"

namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::Surface;

struct Band {
  int inked = 0;  // pixels in the ink's colour
  int firstRow = -1, lastRow = -1;  // of the band
};

Band Draw(const std::string& message) {
  platform::SetGameView(GameStateView());
  Surface video{};
  platform::common::DacLevels dac{};
  video.fill(7);
  platform::common::DrawMessageBand(video, dac, message);
  Band band;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint8_t pixel = video[static_cast<std::size_t>(y * kScreenWidth + x)];
      band.inked += pixel == 255;
      if (pixel == 7) continue;
      if (band.firstRow < 0) band.firstRow = y;
      band.lastRow = y;
    }
  }
  return band;
}

// The pixels the message's letters have in the font: what a band that cuts nothing shows.
int FontPixels(const std::string& message) {
  int pixels = 0;
  for (const char c : message) {
    for (const std::uint8_t row : platform::Game().Glyph(static_cast<unsigned char>(c))) pixels += std::bitset<8>(row).count();
  }
  return pixels;
}

TEST(MessageBand, AMessageWiderThanThePictureGoesOnMoreLinesWithEveryLetter) {
  struct Case {
    std::string message;
    int rows;  // of the band: 16 for one line, 10 more for each further line
    std::string shown = {};  // the letters drawn, when a dash at a break is left out
  };
  const Case cases[] = {
      {"Waiting on port 7735 - Esc gives up", 16},
      {"Connecting to game-server.example.org port 7735 - Esc gives up", 26},
      {"Connecting to 2001:db8:85a3:8d3:1319:8a2e:370:7348 port 7735 - Esc gives up", 36},
      // The dash would end the first line, or start the second.
      {"Room 7EXA3Y - waiting for other player - Esc gives up", 26, "Room 7EXA3Y - waiting for other player Esc gives up"},
      {"Room 7EXA3Y - waiting for the other one - Esc gives up", 26, "Room 7EXA3Y - waiting for the other one Esc gives up"},
  };
  for (const Case& c : cases) {
    const Band band = Draw(c.message);
    EXPECT_EQ(band.inked, FontPixels(c.shown.empty() ? c.message : c.shown)) << c.message;
    EXPECT_EQ(band.lastRow - band.firstRow + 1, c.rows) << c.message;
    EXPECT_EQ(band.firstRow + band.lastRow + 1, kScreenHeight) << "centred: " << c.message;
  }
}

}  // namespace
