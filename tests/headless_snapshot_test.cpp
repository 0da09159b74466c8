/*
 * The first test draws a few pixels in a headless run, reads the PNG snapshots back and checks
 * which moment each one caught and how palette levels become RGB. The second plays the game twice
 * with one key script and expects equal results.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/platform.h"
#include "support/game_fixture.h"
#include "support/png_reader.h"

namespace fs = std::filesystem;

namespace {

// The picture is rows of 320 pixels, three bytes each, so (319, 199) starts at byte 191,997. The
// caller must first check that the picture was read and keep x and y inside it.
std::vector<std::uint8_t> Pixel(const std::vector<std::uint8_t>& rgb, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * 320 + x) * 3;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

TEST(HeadlessSnapshot, TakesTheDisplayThroughTheDacAtTheFirstShownMomentAfterItsTime) {
  const fs::path dir = MakeGameDir();
  platform::headless::Options options;
  options.dir = dir.string();
  // The times are out of order on purpose of the check: 0 must still be taken before 0.25, and 100
  // lies beyond the end of the run.
  options.snaps = {{0.25, (dir / "later.png").string()}, {0, (dir / "first.png").string()},
                   {100, (dir / "never.png").string()}};
  options.snapExit = (dir / "exit.png").string();
  GameRun run = RunHeadless(options, [] {
    platform::WriteDac(1, 63, 32, 1);
    platform::WriteDac(2, 0, 10, 0);
    platform::VideoMemory()[0] = 1;
    platform::VideoMemory()[320 * 199 + 319] = 2;
    platform::ShowFrame();
    platform::VideoMemory()[0] = 2;  // not on view until the next shown moment
    platform::BusyWait(350'000);
    platform::ShowFrame();
    platform::VideoMemory()[1] = 1;
  });
  ASSERT_EQ(run.status, 0);
  int width = 0, height = 0;
  std::vector<std::uint8_t> first = ReadPng((dir / "first.png").string(), width, height);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 200);
  // Six-bit levels are spread over the full byte range: 63 becomes 255, 32 becomes 130 and 1
  // becomes 4. Multiplying by four would stop at 252.
  EXPECT_EQ(Pixel(first, 0, 0), (std::vector<std::uint8_t>{255, 130, 4}));
  EXPECT_EQ(Pixel(first, 319, 199), (std::vector<std::uint8_t>{0, 40, 0}));
  EXPECT_EQ(Pixel(first, 1, 0), (std::vector<std::uint8_t>{0, 0, 0}));

  std::vector<std::uint8_t> later = ReadPng((dir / "later.png").string(), width, height);
  ASSERT_FALSE(later.empty());
  // Due at 0.25 s, the snapshot is taken at the second ShowFrame, at 0.5 s, so it has the new
  // colour at (0, 0).
  EXPECT_EQ(Pixel(later, 0, 0), (std::vector<std::uint8_t>{0, 40, 0}));
  EXPECT_EQ(Pixel(later, 1, 0), (std::vector<std::uint8_t>{0, 0, 0}));

  std::vector<std::uint8_t> atExit = ReadPng((dir / "exit.png").string(), width, height);
  ASSERT_FALSE(atExit.empty());
  // This pixel was written after the last ShowFrame, so the exit snapshot takes video memory as
  // the game left it.
  EXPECT_EQ(Pixel(atExit, 1, 0), (std::vector<std::uint8_t>{255, 130, 4}));
  EXPECT_FALSE(fs::exists(dir / "never.png"));
  fs::remove_all(dir);
}

TEST(HeadlessSnapshot, TheSameScriptGivesTheSameTraceTwice) {
  const std::string script = "1 enter\n2.5 down down enter\n4 esc\n6 esc\n8 enter\n";
  GameRun first = RunGame(script, 20);
  GameRun second = RunGame(script, 20);
  // Two empty traces would also be equal and prove nothing.
  EXPECT_FALSE(first.trace.empty());
  EXPECT_EQ(first.status, second.status);
  EXPECT_EQ(first.trace, second.trace);
  fs::remove_all(first.dir);
  fs::remove_all(second.dir);
}

}  // namespace
