#include "platform/common/message_band.h"

#include <algorithm>
#include <vector>

namespace platform::common {
namespace {

// The band's own colours, in entries of the copy of the DAC.
constexpr std::uint8_t kBand = 254;
constexpr std::uint8_t kInk = 255;
constexpr int kGlyph = 8;
constexpr int kLineRows = 10;
constexpr std::size_t kLineLength = kScreenWidth / kGlyph;
constexpr std::size_t kMostLines = 4;

// Whole words to a line where they fit; a word longer than a line is cut.
std::vector<std::string> Lines(const std::string& message) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < message.size() && lines.size() < kMostLines) {
    const std::size_t space = message.find(' ', at);
    const std::string word = message.substr(at, space == std::string::npos ? std::string::npos : space - at);
    at = space == std::string::npos ? message.size() : space + 1;
    if (!line.empty() && line.size() + 1 + word.size() > kLineLength) {
      // A dash between two parts of the message goes with the break: it neither ends nor starts a line.
      if (line.size() > 2 && line.compare(line.size() - 2, 2, " -") == 0) line.resize(line.size() - 2);
      lines.push_back(line);
      line.clear();
      if (word == "-") continue;
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty() && lines.size() < kMostLines) lines.push_back(line);
  for (std::string& each : lines) each.resize(std::min(each.size(), kLineLength));
  return lines;
}

void DrawLine(Surface& video, const std::string& text, int top) {
  const int left = (kScreenWidth - kGlyph * static_cast<int>(text.size())) / 2;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::array<std::uint8_t, 8>& glyph = Game().Glyph(static_cast<unsigned char>(text[i]));
    for (int row = 0; row < kGlyph; ++row) {
      for (int column = 0; column < kGlyph; ++column) {
        if ((glyph[row] >> (7 - column) & 1) == 0) continue;
        video[(top + row) * kScreenWidth + left + kGlyph * static_cast<int>(i) + column] = kInk;
      }
    }
  }
}

}  // namespace

void DrawMessageBand(Surface& video, DacLevels& dac, const std::string& message) {
  dac[kBand] = {0, 0, 0};
  dac[kInk] = {63, 63, 63};
  const std::vector<std::string> lines = Lines(message);
  const int rows = 6 + kLineRows * static_cast<int>(std::max<std::size_t>(lines.size(), 1));
  const int bandTop = (kScreenHeight - rows) / 2;
  for (int y = bandTop; y < bandTop + rows; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) video[y * kScreenWidth + x] = kBand;
  }
  for (std::size_t n = 0; n < lines.size(); ++n) DrawLine(video, lines[n], bandTop + 4 + kLineRows * static_cast<int>(n));
}

}  // namespace platform::common
