#pragma once
// The window's size, place and full-screen state, kept between starts in a
// small text file of our own in the user directory ("width 960" a line).

#include <optional>
#include <string>

namespace platform::common {

struct WindowSettings {
  int width = 960;
  int height = 720;
  std::optional<int> x;  // none: centred
  std::optional<int> y;
  bool fullscreen = false;

  bool operator==(const WindowSettings&) const = default;
};

inline constexpr const char* kWindowSettingsFile = "window.txt";

// A file that is bad anywhere gives the defaults: a half-understood one could
// put the window off every screen.
WindowSettings ParseWindowSettings(const std::string& text);
std::string FormatWindowSettings(const WindowSettings& settings);

// Missing or unreadable: the defaults.
WindowSettings LoadWindowSettings(const std::string& userDir);
// Replaces the file whole, so a start never finds half of it.
bool SaveWindowSettings(const std::string& userDir, const WindowSettings& settings);

}  // namespace platform::common
