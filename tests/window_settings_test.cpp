/*
 * These tests check that window settings survive being written as text and read back, first in
 * memory and then through a file in a fresh game directory. Damaged text, a missing file and an
 * oversized file must each give the default settings as a whole.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/common/window_settings.h"
#include "support/game_fixture.h"

namespace fs = std::filesystem;
using platform::common::WindowSettings;

namespace {

TEST(WindowSettings, FormatAndParseGiveTheSameSettingsBack) {
  // The three cases are the defaults, a placed fullscreen window with a negative coordinate, and a
  // window with no stored place, whose empty optionals must come back empty.
  for (const WindowSettings& settings :
       {WindowSettings{}, WindowSettings{1280, 960, 40, -20, true}, WindowSettings{321, 201, std::nullopt, std::nullopt, false}}) {
    EXPECT_EQ(platform::common::ParseWindowSettings(platform::common::FormatWindowSettings(settings)), settings);
  }
  EXPECT_EQ(platform::common::FormatWindowSettings({1280, 960, 40, -20, true}),
            "width 1280\nheight 960\nx 40\ny -20\nfullscreen 1\n");
}

TEST(WindowSettings, AnythingBadGivesTheDefaults) {
  // One bad line spoils the whole text: zero, a negative size, trailing letters, a missing value,
  // an unknown key, an overflowing number or a doubled blank.
  for (const char* text : {"width 0\n", "width -5\n", "width 12x\n", "height\n", "depth 8\n", "fullscreen 2\n",
                           "width 99999999999\n", "width 99999\nheight 99999\n", "x 1e3\n", "width  640\n", "\x01\x02garbage"}) {
    EXPECT_EQ(platform::common::ParseWindowSettings(text), WindowSettings{}) << text;
  }
  // Half a place is no place; the rest stands. Windows line ends and blank lines are fine.
  EXPECT_EQ(platform::common::ParseWindowSettings("width 640\r\n\r\nx 5\r\n"),
            (WindowSettings{640, 720, std::nullopt, std::nullopt, false}));
}

TEST(WindowSettings, SavedSettingsAreLoadedAtTheNextStartAndAMissingFileGivesDefaults) {
  const std::string dir = MakeGameDir();
  EXPECT_EQ(platform::common::LoadWindowSettings(dir), WindowSettings{});
  const WindowSettings settings{1024, 768, 10, 20, false};
  ASSERT_TRUE(platform::common::SaveWindowSettings(dir, settings));
  EXPECT_EQ(platform::common::LoadWindowSettings(dir), settings);
  // Saving must leave no temporary file behind in the directory.
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
  EXPECT_FALSE(platform::common::SaveWindowSettings((fs::path(dir) / "missing").string(), settings));
  // Past its bound the file is not ours at all, even when its first lines would read well.
  const std::string text = platform::common::FormatWindowSettings(settings);
  // The unnamed stream closes at the end of this statement, so the file is complete before it is
  // loaded. Blank lines are accepted elsewhere, so only the added 4096 bytes can cause the
  // rejection.
  std::ofstream(fs::path(dir) / "window.txt", std::ios::binary) << text << std::string(4096, '\n');
  EXPECT_EQ(platform::common::LoadWindowSettings(dir), WindowSettings{});
}

}  // namespace
