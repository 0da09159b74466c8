/*
 * Saves and loads screen images inside headless game runs, then checks the bytes on disk, the
 * bytes in the Surface and the events in the run's trace. A file is seven header bytes, a marker
 * and three low-byte-first words for segment, offset and length, followed by the pixels. Offsets
 * into a Surface wrap at 65536. Surfaces are filled with a known value before a load, so bytes the
 * load left alone can be told from those it wrote.
 */
#include "media/screen_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "media/surfaces.h"
#include "support/game_fixture.h"

namespace {

platform::headless::Options InDir(const std::string& dir) {
  platform::headless::Options options;
  options.dir = dir;
  return options;
}

// The row number is added so that neighbouring rows differ: with seed 1, pixel 320 is (2240 + 1 +
// 1) % 251 = 234 while pixel 0 is 1. Seeds 1 and 2 differ at every index, so a leftover of one
// picture can't pass for the other.
std::unique_ptr<Surface> Pattern(int seed) {
  auto surface = std::make_unique<Surface>();
  for (std::size_t i = 0; i < surface->size(); ++i) {
    (*surface)[i] = static_cast<std::uint8_t>((i * 7 + i / 320 + seed) % 251);
  }
  return surface;
}

// The header names segment 0xA000 and offset 0. The length is written as given and not compared
// with the body, which lets a test make a file that promises more than it holds. A length of 64000
// (0xFA00) becomes the bytes 00 FA.
std::string ImageFile(int marker, int length, const std::string& body) {
  std::string bytes = {static_cast<char>(marker), 0, static_cast<char>(0xA0), 0, 0,
                       static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)};
  return bytes + body;
}

// Reads the low byte first: FF F9 gives 0xF9FF, which is 63999. There is no bounds check, so the
// file's size is asserted before the header words are read.
unsigned Word(const std::vector<unsigned char>& bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }

TEST(ScreenFiles, SavedScreenReloadsAllButTheLastPixel) {
  const std::string dir = MakeGameDir();
  std::filesystem::create_directories(std::filesystem::path(dir) / "pcx");
  auto source = Pattern(1);
  auto target = std::make_unique<Surface>();
  // 0x55 marks what the load doesn't touch; the checks at 63999 and 64000 look for it.
  target->fill(0x55);
  const GameRun run = RunHeadless(InDir(dir), [&] {
    SaveScreen("saved", *source, 320);
    LoadScreen("saved", *target, 0);
  });
  ASSERT_EQ(run.status, 0);
  const auto file = ReadGameFile(dir, "pcx/saved.pcx");
  // 7 header bytes and 63999 pixels, one fewer than the 320 by 200 picture has.
  ASSERT_EQ(file.size(), 64006u);
  EXPECT_EQ(file[0], 0xFD);
  EXPECT_EQ(Word(file, 1), 0u);  // not video memory: no paragraph address
  EXPECT_EQ(Word(file, 3), 0u);
  EXPECT_EQ(Word(file, 5), 63999u);
  EXPECT_TRUE(std::equal(source->begin(), source->begin() + 63999, target->begin()));
  EXPECT_EQ((*target)[63999], 0x55);
  EXPECT_EQ((*target)[64000], 0x55);
}

TEST(ScreenFiles, VideoMemorySavesCarryItsSegmentAndWrapInTheWindow) {
  const std::string dir = MakeGameDir();
  const GameRun run = RunHeadless(InDir(dir), [] {
    Surface& video = VideoMemory();
    // Each byte holds the low byte of its own address, so the saved pixels tell where they were
    // read from.
    for (std::size_t i = 0; i < video.size(); ++i) video[i] = static_cast<std::uint8_t>(i % 256);
    SaveImageFile("rows.pcx", video, 640, 320);
    SaveImageFile("wrap.pcx", video, 65530, 10);
  });
  ASSERT_EQ(run.status, 0);
  const auto rows = ReadGameFile(dir, "rows.pcx");
  ASSERT_EQ(rows.size(), 327u);
  // Offset 640 is folded into the segment as 640 / 16 = 40 paragraphs, giving 0xA028.
  EXPECT_EQ(Word(rows, 1), 0xA000u + 40);
  EXPECT_EQ(rows[7], 640 % 256);
  const auto wrap = ReadGameFile(dir, "wrap.pcx");
  const std::vector<unsigned char> body(wrap.begin() + 7, wrap.end());
  // The save starts at 65530, whose low byte is 250. Six bytes reach the end of the window at
  // 65535, and the other four come from addresses 0 to 3.
  EXPECT_EQ(body, (std::vector<unsigned char>{250, 251, 252, 253, 254, 255, 0, 1, 2, 3}));
}

TEST(ScreenFiles, LoadWritesExactlyTheHeaderLengthWhateverTheMarker) {
  const std::string dir = MakeGameDir();
  WriteGameFile(dir, "full.pcx", ImageFile(0x00, 64000, std::string(64000, '\x11')));
  // The header promises 100 bytes but 10 follow. The load takes those 10 and the run still ends
  // with status 0, unlike a file that ends inside its header.
  WriteGameFile(dir, "short.pcx", ImageFile(0xFD, 100, std::string(10, '\x22')));
  WriteGameFile(dir, "wrap.pcx", ImageFile(0xFD, 4, "\x33\x33\x33\x33"));
  auto surface = std::make_unique<Surface>();
  const GameRun run = RunHeadless(InDir(dir), [&] {
    surface->fill(0x99);
    LoadImageFile("full.pcx", *surface, 0);
    EXPECT_EQ(std::count(surface->begin(), surface->end(), 0x11), 64000);
    EXPECT_EQ((*surface)[64000], 0x99);

    surface->fill(0x99);
    LoadImageFile("short.pcx", *surface, 320);
    EXPECT_EQ(std::count(surface->begin(), surface->end(), 0x22), 10);
    EXPECT_EQ((*surface)[320], 0x22);
    EXPECT_EQ((*surface)[330], 0x99);

    // The four bytes land at 65534, 65535, 0 and 1. Address 2 still has the 0x99 of the last fill,
    // since the load before this one wrote only from 320 to 329.
    LoadImageFile("wrap.pcx", *surface, 65534);
    EXPECT_EQ((*surface)[65535], 0x33);
    EXPECT_EQ((*surface)[1], 0x33);
    EXPECT_EQ((*surface)[2], 0x99);
  });
  EXPECT_EQ(run.status, 0);
}

TEST(ScreenFiles, MissingShortAndUnwritableFilesAreFatal) {
  const std::string dir = MakeGameDir();
  // The length must be given because the text holds zero bytes; without it the string would end
  // after the first byte. Four bytes are three short of a header.
  WriteGameFile(dir, "stub.pcx", std::string("\xFD\x00\xA0\x00", 4));
  // A directory already has this name, so no file can be opened there for writing.
  std::filesystem::create_directories(std::filesystem::path(dir) / "blocked.pcx");
  // A plain function pointer is enough because the lambdas below capture nothing.
  struct Case {
    void (*call)();
    std::string fatal;
  };
  const Case cases[] = {
      {[] { LoadScreen("nothere", VideoMemory(), 0); }, "File not found: pcx\\nothere.pcx"},
      {[] { LoadImageFile("stub.pcx", VideoMemory(), 0); }, "Input past end of file: stub.pcx"},
      {[] { SaveImageFile("blocked.pcx", VideoMemory(), 0, 10); }, "Device I/O error: blocked.pcx"},
  };
  for (const Case& c : cases) {
    // Every case gets its own run, since the fatal error ends the run and its trace must show that
    // one message.
    const GameRun run = RunHeadless(InDir(dir), c.call);
    EXPECT_EQ(run.status, 1) << c.fatal;
    EXPECT_EQ(TraceEvents(run.trace, "fatal"), std::vector<std::string>{c.fatal});
  }
}

TEST(ScreenFiles, CopyPageShowsAFrameAndLeavesTheLastPageInTempsave) {
  const std::string dir = MakeGameDir();
  auto first = Pattern(1);
  auto second = Pattern(2);
  const GameRun run = RunHeadless(InDir(dir), [&] {
    VideoMemory().fill(0xEE);
    CopyPage(*first, VideoMemory(), "tempsave.pcx");
    CopyPage(*second, VideoMemory(), "tempsave.pcx");
    EXPECT_TRUE(std::equal(second->begin(), second->begin() + 63999, VideoMemory().begin()));
    // Neither copy wrote the last pixel, so the 0xEE from before is still there.
    EXPECT_EQ(VideoMemory()[63999], 0xEE);
  });
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(TraceEvents(run.trace, "frame"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(TraceEvents(run.trace, "write"), (std::vector<std::string>{"tempsave.pcx", "tempsave.pcx"}));
  const auto saved = ReadGameFile(dir, "tempsave.pcx");
  ASSERT_EQ(saved.size(), 64006u);
  // The segment word is zero because the pixels came from an ordinary Surface and not from video
  // memory.
  EXPECT_EQ(Word(saved, 1), 0u);
  EXPECT_TRUE(std::equal(second->begin(), second->begin() + 63999, saved.begin() + 7));

  // Into the WorkPage nothing is shown.
  const GameRun quiet = RunHeadless(InDir(dir), [&] { CopyPage(*first, game.WorkPage, "tempsave.pcx"); });
  EXPECT_TRUE(TraceEvents(quiet.trace, "frame").empty());
}

}  // namespace
