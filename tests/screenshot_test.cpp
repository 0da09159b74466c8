/*
 * Checks how screenshots are named and written. A fixed time gives the name, a Surface with its
 * colour levels gives the picture, and the PNG is read back to compare single pixels.
 * SaveScreenshot returns the path it wrote, or an empty string when it could not save. Two saves
 * at the same moment must give two files, the second with a number in its name.
 */
#include <gtest/gtest.h>

#include <filesystem>


#include "platform/common/file_system.h"
#include "platform/common/screenshot.h"
#include "support/game_fixture.h"
#include "support/png_reader.h"

namespace fs = std::filesystem;

namespace {

using platform::Surface;

// tm_year counts from 1900 and tm_mon from 0, so month 4 is May and appears as 05 in the name.
std::tm Moment() {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 4;
  local.tm_mday = 7;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 3;
  return local;
}

TEST(Screenshot, NamesSortByDateAndTime) {
  EXPECT_EQ(platform::common::ScreenshotName(Moment(), 1), "gravlok-2024-05-07-090503.png");
  EXPECT_EQ(platform::common::ScreenshotName(Moment(), 2), "gravlok-2024-05-07-090503-2.png");
}

TEST(Screenshot, SavesThePictureOnViewAt320By200AndNeverOverAnother) {
  const fs::path dir = MakeGameDir() + "/shots";
  fs::create_directories(dir);
  // The braces clear the surface, so pixels not set below have colour 0, which is black here.
  Surface video{};
  video[0] = 1;
  video[319] = 2;
  // The first pixel of the bottom row, at 63680.
  video[199 * 320] = 3;
  video[64'000] = 4;  // past the picture: not shown
  platform::common::DacLevels dac{};
  // Levels run from 0 to 63 and are stretched to 0 to 255 in the PNG: 63 becomes 255 and 32
  // becomes 130.
  dac[1] = {63, 0, 0};
  dac[2] = {0, 63, 0};
  dac[3] = {0, 0, 32};
  dac[4] = {63, 63, 63};

  // A link planted at the temporary's name is replaced, never written through (Wine makes no links).
  WriteGameFile(dir.parent_path().string(), "victim", "keep me");
#ifndef _WIN32
  // The temporary's name ends in the process id, so the link has to be built with the same id to
  // lie in the way.
  fs::create_symlink(dir.parent_path() / "victim",
                     dir / (".screenshot.tmp" + std::to_string(platform::common::ProcessId())));
#endif
  const std::string first = platform::common::SaveScreenshot(dir.string(), video, dac, Moment());
  const std::vector<unsigned char> victim = ReadGameFile(dir.parent_path().string(), "victim");
  EXPECT_EQ(std::string(victim.begin(), victim.end()), "keep me");
  const std::string second = platform::common::SaveScreenshot(dir.string(), video, dac, Moment());
  EXPECT_EQ(first, dir.string() + "/gravlok-2024-05-07-090503.png");
  EXPECT_EQ(second, dir.string() + "/gravlok-2024-05-07-090503-2.png");
  // The iterator also counts names that start with a dot, so a leftover temporary would make
  // three.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "a temporary file was left";

  int width = 0, height = 0;
  const std::vector<std::uint8_t> rgb = ReadPng(first, width, height);
  ASSERT_EQ(width, 320);
  ASSERT_EQ(height, 200);
  auto pixel = [&](int x, int y) {
    // Three bytes a pixel, row by row: (319, 0) starts at byte 957.
    const std::size_t at = (static_cast<std::size_t>(y) * 320 + x) * 3;
    return std::vector<int>{rgb[at], rgb[at + 1], rgb[at + 2]};
  };
  EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(pixel(319, 0), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(pixel(0, 199), (std::vector<int>{0, 0, 130}));
  EXPECT_EQ(pixel(1, 1), (std::vector<int>{0, 0, 0}));

  // The folder does not exist, and the failure is reported by the empty path.
  EXPECT_EQ(platform::common::SaveScreenshot((dir / "missing").string(), video, dac, Moment()), "");
}

}  // namespace
