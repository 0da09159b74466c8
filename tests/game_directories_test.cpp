#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "platform/common/game_directories.h"
#include "platform/common/game_files.h"
#include "platform/common/screenshot.h"
#include "platform/common/whole_file.h"
#include "platform/platform.h"
#include "support/game_fixture.h"

namespace fs = std::filesystem;
using platform::common::GameDirectories;

namespace {

// One row of the table: the answers the probes give, the pair of directories expected from them,
// in the order data then user, and whether the user's directory may be asked for at all.
struct DirectoryCase {
  const char* what;
  const char* dirOption;
  bool writableSetupBeside;
  bool installedData;
  const char* prefPath;
  GameDirectories expected;
  bool asksForPrefPath;
};

TEST(GameDirectories, ResolveFromTheCommandLineTheExecutableAndTheUser) {
  const DirectoryCase cases[] = {
      {"--dir wins over everything", "/d", true, true, "/home/u/.local/share/gravlok", {"/d", "/d"}, false},
      {"a writable setup.dat beside the game keeps it portable", "", true, true, "/pref", {"/opt/g/bin", "/opt/g/bin"}, false},
      {"installed: data from share, the rest the user's", "", false, true, "/pref", {"/opt/g/bin/../share/gravlok", "/pref"}, true},
      {"no installed data: the data beside the game", "", false, false, "/pref", {"/opt/g/bin", "/pref"}, true},
      {"no user directory: everything with the data", "", false, true, "", {"/opt/g/bin/../share/gravlok", "/opt/g/bin/../share/gravlok"}, true},
  };
  for (const DirectoryCase& c : cases) {
    bool asked = false;
    const GameDirectories dirs = platform::common::ResolveGameDirectories(
        {"/opt/g/bin", c.dirOption, "/opt/g/bin/../share/gravlok",
         [&](const std::string& dir) { return c.writableSetupBeside && dir == "/opt/g/bin"; },
         [&](const std::string& dir) { return c.installedData && dir == "/opt/g/bin/../share/gravlok"; },
         [&] {
           asked = true;
           return std::string(c.prefPath);
         }});
    EXPECT_EQ(dirs.data, c.expected.data) << c.what;
    EXPECT_EQ(dirs.user, c.expected.user) << c.what;
    // Asking SDL for the user's directory makes it, so a portable copy must not ask.
    EXPECT_EQ(asked, c.asksForPrefPath) << c.what;
  }
}

TEST(GameDirectories, TheFileSystemProbesSeeTheSetupAndTheData) {
  const fs::path game = MakeGameDir();
  // The empty directory lies inside a complete game directory, so the probes must look only at the
  // directory they are given and not at its parent.
  const fs::path empty = fs::path(MakeGameDir()) / "empty";
  fs::create_directories(empty);
  EXPECT_TRUE(platform::common::HoldsWritableSetup(game.string()));
  EXPECT_TRUE(platform::common::HoldsGameData(game.string()));
  EXPECT_FALSE(platform::common::HoldsWritableSetup(empty.string()));
  EXPECT_FALSE(platform::common::HoldsGameData(empty.string()));
#ifdef _WIN32
  // The installer marks its setup.dat read-only; Wine running as root would still open it.
  fs::permissions(game / "setup.dat", fs::perms::owner_read);
  EXPECT_FALSE(platform::common::HoldsWritableSetup(game.string()));
  // Windows does not delete read-only files, so the permission is given back before the test ends.
  fs::permissions(game / "setup.dat", fs::perms::owner_all);
#endif
}

TEST(GameDirectories, AProfileFolderNamedBeyondAsciiKeepsTheSetupAndTheScreenshots) {
  // Windows names the player's folder in UTF-8 (through SDL), as C:\Users\Zoë\AppData\Roaming\gravlok.
  const std::string data = MakeGameDir();
  // The folder is named twice, as UTF-8 bytes for the code being tested and as a u8 literal for
  // the checks. If the bytes were read in another encoding, the files would land in a different
  // folder and the checks would miss them.
  const std::string user = data + "/Zo\xc3\xab/gravlok";
  const fs::path folder = fs::path(data) / fs::path(u8"Zo\u00eb") / "gravlok";
  std::string error;
  ASSERT_TRUE(platform::common::PrepareUserDir({data, user}, error)) << error;
  EXPECT_TRUE(fs::is_regular_file(folder / "setup.dat"));
  EXPECT_TRUE(platform::common::HoldsWritableSetup(user));
  ASSERT_TRUE(platform::common::ReplaceWholeFile(user + "/setup.dat", {'n', 'e', 'w'}));
  EXPECT_EQ(platform::common::ReadWholeFile(user + "/setup.dat", 100), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
  const std::string shot =
      platform::common::SaveScreenshot(user, platform::Surface{}, platform::common::DacLevels{}, std::tm{});
  ASSERT_FALSE(shot.empty());
  EXPECT_TRUE(fs::is_regular_file(folder / fs::path(shot).filename()));
  // An exact count also shows that replacing setup.dat left no additional file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3) << "setup.dat, pcx, the shot";
}

TEST(GameDirectories, TheFirstStartCopiesTheShippedSetupAndLaterStartsKeepTheUsers) {
  const std::string data = MakeGameDir();
  // Neither of the last two folders has been made yet, so PrepareUserDir has to create the whole
  // chain.
  const std::string user = (fs::path(MakeGameDir()) / "new" / "gravlok").string();
  std::string error;
  ASSERT_TRUE(platform::common::PrepareUserDir({data, user}, error)) << error;
  EXPECT_EQ(ReadGameFile(user, "setup.dat"), ReadGameFile(data, "setup.dat"));
  EXPECT_TRUE(fs::is_directory(fs::path(user) / "pcx"));

  // Different content makes the second call telling: had it copied the shipped file again, this
  // text would be gone.
  WriteGameFile(user, "setup.dat", "the player's own");
  ASSERT_TRUE(platform::common::PrepareUserDir({data, user}, error)) << error;
  const std::vector<unsigned char> kept = ReadGameFile(user, "setup.dat");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "the player's own");

  // With no shipped setup.dat to copy, the preparation must fail and name the file in its message.
  const std::string noData = (fs::path(MakeGameDir()) / "nothing").string();
  EXPECT_FALSE(platform::common::PrepareUserDir({noData, (fs::path(noData) / "user").string()}, error));
  EXPECT_NE(error.find("setup.dat"), std::string::npos) << error;
}

TEST(GameDirectories, WrittenFilesGoToTheUserDirectoryAndTheRestIsReadFromTheData) {
  const std::string data = MakeGameDir();
  const std::string user = (fs::path(MakeGameDir()) / "user").string();
  fs::create_directories(fs::path(user) / "pcx");
  WriteGameFile(user, "setup.dat", "mine");
  platform::headless::Options options;
  options.dataDir = data;
  options.userDir = user;
  std::optional<std::vector<std::uint8_t>> setup, menu;
  bool copied = false, scratch = false, settings = false;
  // The body only records results, and the checks follow once the run has ended. The user's
  // setup.dat must win over the one in the data directory, while menuscn.pcx exists only in the
  // data and must still be found.
  const GameRun run = RunHeadless(options, [&] {
    setup = platform::ReadFile("setup.dat", 1000);
    menu = platform::ReadFile("pcx\\menuscn.pcx", 70000);
    // The source is read from the data directory and the copy goes to the user's, so one call
    // works across both.
    copied = platform::CopyFile("pcx\\map02.pcx", "pcx\\tmpfight.pcx");
    scratch = platform::WriteFile("tempsave.pcx", {1, 2, 3});
    settings = platform::WriteFile("setup.dat", {'n', 'e', 'w'});
  });
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(setup, std::vector<std::uint8_t>({'m', 'i', 'n', 'e'}));
  EXPECT_TRUE(menu);
  EXPECT_TRUE(copied && scratch && settings);
  EXPECT_EQ(ReadGameFile(user, "pcx/tmpfight.pcx"), ReadGameFile(data, "pcx/map02.pcx"));
  EXPECT_EQ(ReadGameFile(user, "tempsave.pcx"), std::vector<unsigned char>({1, 2, 3}));
  EXPECT_EQ(ReadGameFile(user, "setup.dat"), std::vector<unsigned char>({'n', 'e', 'w'}));
  EXPECT_FALSE(fs::exists(fs::path(data) / "tempsave.pcx"));
  EXPECT_FALSE(fs::exists(fs::path(data) / "pcx" / "tmpfight.pcx"));
}

TEST(GameDirectories, ExactlyTheFourScratchPicturesAreScratch) {
  for (const char* path : {"tempsave.pcx", "tmpfight.pcx", "pcx/tmpfight.pcx", "pcx/chgpwr.pcx"}) {
    EXPECT_TRUE(platform::common::IsScratchFile(path)) << path;
  }
  // The match is on the exact relative path with forward slashes. tempsave.pcx counts only at the
  // top, chgpwr.pcx only under pcx, and the backslash form does not count, so paths must be
  // converted before they are asked about.
  for (const char* path : {"setup.dat", "pcx/tempsave.pcx", "pcx/menuscn.pcx", "chgpwr.pcx", "pcx\\tmpfight.pcx", ""}) {
    EXPECT_FALSE(platform::common::IsScratchFile(path)) << path;
  }
}

}  // namespace
