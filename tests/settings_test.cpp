/*
 * Takes the players' keys and options through setup.dat, each read or write in a headless run of
 * its own. Store fills the global game state and Stored takes the values out again, while File and
 * SetFile reach the file between runs, so its layout is checked apart from the round trip.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/game_state.h"
#include "frame/settings.h"
#include "support/game_fixture.h"
#include "support/stored_settings.h"

namespace {

using namespace std::string_literals;

class SettingsFile : public ::testing::Test {
 protected:
  // The game state is global, so without the reset one test's values would reach the next.
  void SetUp() override {
    game = GameState{};
    options_.dir = MakeGameDir();
  }
  GameRun Run(const std::function<void()>& body) { return RunHeadless(options_, body); }
  std::string File() const {
    std::vector<unsigned char> bytes = ReadGameFile(options_.dir, "setup.dat");
    return {bytes.begin(), bytes.end()};
  }
  void SetFile(const std::string& content) { WriteGameFile(options_.dir, "setup.dat", content); }

  platform::headless::Options options_;
};

TEST_F(SettingsFile, WritesNineteenLinesOfQuotedKeysAndPlainIntegerPairs) {
  Store({"adwsqrez46825-+0", {5, 3, 50, 95, 10, -4}});
  GameRun run = Run(WriteSettings);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(TraceEvents(run.trace, "write"), (std::vector<std::string>{"setup.dat"}));
  EXPECT_EQ(File(),
            "\"a\"\r\n\"d\"\r\n\"w\"\r\n\"s\"\r\n\"q\"\r\n\"r\"\r\n\"e\"\r\n\"z\"\r\n"
            "\"4\"\r\n\"6\"\r\n\"8\"\r\n\"2\"\r\n\"5\"\r\n\"-\"\r\n\"+\"\r\n\"0\"\r\n"
            "5,3\r\n50,95\r\n10,-4\r\n");
}

TEST_F(SettingsFile, EveryValueReadsBackAsWrittenIncludingAwkwardKeys) {
  // Space, an arrow key's NUL, Enter, a line feed, a comma and a byte above 127.
  const Settings written{" \0\r\n,\xFFqa"s + "bcdefghi", {24, 6, 5, -32768, 40, 32767}};
  Store(written);
  Run(WriteSettings);
  // A key's line is five bytes: quote, key, quote, CR, LF. Twelve bytes reach the raw CR of the
  // third key, and the s suffix keeps the literal from stopping at the NUL.
  EXPECT_EQ(File().substr(0, 12), "\" \"\r\n\"\0\"\r\n\"\r"s);
  // Cleared so that values left over from the write cannot pass for values read.
  game = GameState{};
  GameRun run = Run(ReadSettings);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Stored(), written);
}

TEST_F(SettingsFile, ADoubleQuoteKeyIsWrittenAsASpaceSoTheNextStartStillReads) {
  Store({"a\"wsqrez46825-+\"", {1, 0, 20, 20, 3, 3}});
  Run(WriteSettings);
  EXPECT_EQ(File().substr(0, 10), "\"a\"\r\n\" \"\r\n");
  game = GameState{};
  EXPECT_EQ(Run(ReadSettings).status, 0);
  EXPECT_EQ(Stored(), (Settings{"a wsqrez46825-+ ", {1, 0, 20, 20, 3, 3}}));
}

// The last number ends with the file, not a line break, and must still count.
TEST_F(SettingsFile, ReadsItemsLaidOutOverLinesInAnyOtherWay) {
  // Keys share lines, blanks lead items, an empty key becomes a space, a long one keeps its first byte.
  SetFile("\"a\",\"d\"  \"w\"\r\n  s,q\r\n\"\",\"end\",z\n\"4\"\"6\"\r\n8,2,5,-,+,0\r\n12,2,35,40,7,9");
  EXPECT_EQ(Run(ReadSettings).status, 0);
  EXPECT_EQ(Stored(), (Settings{"adwsq ez46825-+0", {12, 2, 35, 40, 7, 9}}));
}

TEST_F(SettingsFile, AWriteThatCannotBeDoneIsADeviceError) {
  std::filesystem::remove(std::filesystem::path(options_.dir) / "setup.dat");
  // A directory that holds an entry cannot be opened for writing or replaced like a plain file,
  // whatever the user's rights.
  std::filesystem::create_directories(std::filesystem::path(options_.dir) / "setup.dat" / "blocked");
  GameRun run = Run(WriteSettings);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(TraceEvents(run.trace, "fatal"), (std::vector<std::string>{"Device I/O error: setup.dat"}));
}

}  // namespace
