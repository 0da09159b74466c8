/*
 * Turns the window settings into short "name value" lines and back, and keeps them in one file in
 * the user directory. Loading reads a bounded number of bytes and passes them to the parser, which
 * yields either the settings or plain defaults; saving formats the text and replaces the file
 * whole.
 */
#include "platform/common/window_settings.h"

#include <charconv>
#include <sstream>

#include "platform/common/whole_file.h"

namespace platform::common {
namespace {

// Places past any desktop made would only be a typing slip.
constexpr int kLargest = 100'000;
// No screen made is wider or taller: a larger window is not one we left.
constexpr int kLargestSize = 16'384;
// A few short lines; anything longer is not ours.
constexpr std::size_t kLargestFile = 4096;

// The whole text must be one number: "12x", "+5" and " 5" fail, as does a value too big for int.
// Both limits are exclusive, so 99999 passes and 100000 does not.
bool ParseNumber(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [last, failure] = std::from_chars(text.data(), end, value);
  return failure == std::errc() && last == end && !text.empty() && value > -kLargest && value < kLargest;
}

}  // namespace

// Names may come in any order, a repeated one takes its last value, and an absent one keeps its
// default.
WindowSettings ParseWindowSettings(const std::string& text) {
  WindowSettings settings;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) return {};
    const std::string name = line.substr(0, space);
    int value = 0;
    if (!ParseNumber(line.substr(space + 1), value)) return {};
    if (name == "width" && value > 0 && value <= kLargestSize) {
      settings.width = value;
    } else if (name == "height" && value > 0 && value <= kLargestSize) {
      settings.height = value;
    } else if (name == "x") {
      settings.x = value;
    } else if (name == "y") {
      settings.y = value;
    } else if (name == "fullscreen" && (value == 0 || value == 1)) {
      settings.fullscreen = value == 1;
    } else {
      // Reached by unknown names and by out-of-range values alike: "width 0" discards everything
      // read so far.
      return {};
    }
  }
  // A place needs both of its numbers.
  if (settings.x.has_value() != settings.y.has_value()) settings.x = settings.y = std::nullopt;
  return settings;
}

// Writes a place only when both numbers are set, matching the pair the parser insists on.
std::string FormatWindowSettings(const WindowSettings& settings) {
  std::string text = "width " + std::to_string(settings.width) + "\nheight " + std::to_string(settings.height) + "\n";
  if (settings.x && settings.y) text += "x " + std::to_string(*settings.x) + "\ny " + std::to_string(*settings.y) + "\n";
  return text + "fullscreen " + (settings.fullscreen ? "1" : "0") + "\n";
}

WindowSettings LoadWindowSettings(const std::string& userDir) {
  const auto bytes = ReadWholeFile(userDir + "/" + kWindowSettingsFile, kLargestFile);
  // The read may return one byte over the limit, which is how an oversized file shows itself here.
  if (!bytes || bytes->size() > kLargestFile) return {};
  return ParseWindowSettings(std::string(bytes->begin(), bytes->end()));
}

bool SaveWindowSettings(const std::string& userDir, const WindowSettings& settings) {
  const std::string text = FormatWindowSettings(settings);
  return ReplaceWholeFile(userDir + "/" + kWindowSettingsFile, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace platform::common
