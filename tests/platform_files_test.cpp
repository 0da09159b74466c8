/*
 * Tests the platform layer's file reads, writes and copies and its program launches against a real
 * directory. The fixture makes a new directory for each test, Run executes the test's body as a
 * headless run inside it, and the results are then compared with the disk and with the run's
 * trace. Several checks depend on the span of a run: data files are remembered until it ends,
 * scratch pictures reach the disk at its end, and leftovers of dead processes are swept at its
 * start. The tests with processes, links and scripts are built on POSIX systems only.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/common/file_system.h"
#include "platform/platform.h"
#include "support/game_fixture.h"

namespace fs = std::filesystem;

namespace {

class PlatformFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes that run side by side apart, and the
    // removal below clears what an earlier process with the same id may have left.
    dir = fs::temp_directory_path() / ("gravlok-files-" + std::to_string(platform::common::ProcessId()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "pcx");
    fs::create_directories(dir / "tanks");
  }
  void TearDown() override { fs::remove_all(dir); }

  GameRun Run(const std::function<void()>& body) {
    platform::headless::Options options;
    options.dir = dir.string();
    return RunHeadless(options, body);
  }

  // Lists everything below the directory, folders included, sorted because the iterator's order is
  // unspecified. Comparing the full list shows any temporary file left behind.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) names.push_back(fs::relative(entry, dir).generic_string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
};

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST_F(PlatformFiles, DosPathsNameFilesBelowTheGameDirectoryAsSpelled) {
  // The explicit length keeps the zero byte; a plain literal would end at it.
  WriteGameFile(dir, "pcx/menuscn.pcx", std::string("\xfd\0\x1a", 3));
  WriteGameFile(dir, "tanks/tank11.PIC", "picture");
  std::optional<std::vector<std::uint8_t>> menu, tank, lowerCase, missing, directory;
  GameRun run = Run([&] {
    menu = platform::ReadFile("pcx\\menuscn.pcx", 100);
    tank = platform::ReadFile("tanks\\tank11.PIC", 100);
    lowerCase = platform::ReadFile("tanks\\tank11.pic", 100);
    missing = platform::ReadFile("setup.dat", 100);
    directory = platform::ReadFile("pcx", 100);
  });
  ASSERT_TRUE(menu);
  EXPECT_EQ(*menu, (std::vector<std::uint8_t>{0xfd, 0, 0x1a}));
  ASSERT_TRUE(tank);
  EXPECT_EQ(*tank, Bytes("picture"));
#ifdef _WIN32
  EXPECT_TRUE(lowerCase) << "Windows finds a name whatever its case, as DOS did";
#else
  EXPECT_FALSE(lowerCase);
#endif
  EXPECT_FALSE(missing);
  EXPECT_FALSE(directory);
  // The trace has forward slashes and lists failed reads too.
  EXPECT_EQ(TraceEvents(run.trace, "read"),
            (std::vector<std::string>{"pcx/menuscn.pcx", "tanks/tank11.PIC", "tanks/tank11.pic", "setup.dat", "pcx"}));
}

TEST_F(PlatformFiles, AReadStopsOneByteBeyondWhatTheCallerCanHold) {
  WriteGameFile(dir, "tanks/tank11.PIC", "picture");
  WriteGameFile(dir, "pcx/menuscn.pcx", "");
  // Enlarging an empty file gives a huge one without building its contents in memory.
  fs::resize_file(dir / "pcx/menuscn.pcx", kHugeFileBytes);
  std::optional<std::vector<std::uint8_t>> cut, whole, huge;
  Run([&] {
    // The extra byte tells the caller that the file is too long: a limit of 3 returns 4 bytes of
    // picture, while a limit of 7 returns exactly its 7.
    cut = platform::ReadFile("tanks\\tank11.PIC", 3);
    whole = platform::ReadFile("tanks\\tank11.PIC", 7);
    huge = platform::ReadFile("pcx\\menuscn.pcx", 65542);
  });
  ASSERT_TRUE(cut && whole && huge);
  EXPECT_EQ(*cut, Bytes("pict"));
  EXPECT_EQ(*whole, Bytes("picture"));
  EXPECT_EQ(huge->size(), 65543u);
}

TEST_F(PlatformFiles, ADataFileComesFromTheDiskOncePerRunAndEveryReadIsTraced) {
  WriteGameFile(dir, "tanks/tank11.PIC", "picture");
  WriteGameFile(dir, "setup.dat", "settings");
  std::optional<std::vector<std::uint8_t>> first, again, cut, longer, missing, appeared, written, setup;
  GameRun run = Run([&] {
    // The first read keeps four bytes, pict, for the run. The later reads with limits 3 and 1 are
    // answered from them although the disk has changed, and the limit of 100 goes back to the disk
    // because four bytes are not enough.
    first = platform::ReadFile("tanks\\tank11.PIC", 3);
    missing = platform::ReadFile("tanks\\tank12.PIC", 100);
    WriteGameFile(dir, "tanks/tank11.PIC", "changed on disk");
    WriteGameFile(dir, "tanks/tank12.PIC", "appeared");
    again = platform::ReadFile("tanks\\tank11.PIC", 3);
    cut = platform::ReadFile("tanks\\tank11.PIC", 1);
    longer = platform::ReadFile("tanks\\tank11.PIC", 100);  // more than the first read held
    appeared = platform::ReadFile("tanks\\tank12.PIC", 100);
    // The game's own write replaces the remembered copy, so the next read returns the new bytes.
    platform::WriteFile("tanks\\tank11.PIC", Bytes("the game's own"));
    written = platform::ReadFile("tanks\\tank11.PIC", 100);
    WriteGameFile(dir, "setup.dat", "settings changed");
    setup = platform::ReadFile("setup.dat", 100);
  });
  EXPECT_EQ(first, Bytes("pict"));
  EXPECT_EQ(again, Bytes("pict"));
  EXPECT_EQ(cut, Bytes("pi"));
  EXPECT_EQ(longer, Bytes("changed on disk"));
  EXPECT_FALSE(missing);
  EXPECT_FALSE(appeared) << "a missing data file stays missing for the run";
  EXPECT_EQ(written, Bytes("the game's own"));
  EXPECT_EQ(setup, Bytes("settings changed")) << "setup.dat is the player's, read each time";
  // One event for each of the eight ReadFile calls, whether or not the disk was touched.
  EXPECT_EQ(TraceEvents(run.trace, "read").size(), 8u);
  EXPECT_EQ(Run([&] { first = platform::ReadFile("tanks\\tank12.PIC", 100); }).status, 0);
  EXPECT_EQ(first, Bytes("appeared")) << "a new run reads the disk again";
}

TEST_F(PlatformFiles, WriteReplacesTheFileWhole) {
  WriteGameFile(dir, "setup.dat", "old settings that are longer than the new ones\n");
  bool written = false;
  GameRun run = Run([&] { written = platform::WriteFile("setup.dat", Bytes("new\n")); });
  EXPECT_TRUE(written);
  EXPECT_EQ(ReadGameFile(dir, "setup.dat"), Bytes("new\n"));
  EXPECT_EQ(TraceEvents(run.trace, "write"), (std::vector<std::string>{"setup.dat"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"pcx", "setup.dat", "tanks"}));
}

// The process, link and program tests make their processes, links and scripts the POSIX
// way; under Wine the runner's corpus sessions write every file and start the intro program.
#ifndef _WIN32
TEST_F(PlatformFiles, AStartRemovesTheTemporariesOfProcessesThatAreGone) {
  const pid_t gone = ::fork();
  // _exit ends the child at once, without running the test program's exit handlers. Once waitpid
  // has collected it, its id no longer names a running process, which is the state the sweep looks
  // for.
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string goneMark = ".tmp" + std::to_string(gone);
  // map.dat is not among the names the sweep covers, so its leftover stays even though its process
  // is gone.
  std::vector<std::string> kept = {"map.dat" + goneMark, "pcx", "tanks"};
  for (const std::string target :
       {"setup.dat", "tempsave.pcx", "tmpfight.pcx", "pcx/tmpfight.pcx", "pcx/chgpwr.pcx", ".screenshot"}) {
    WriteGameFile(dir, target + goneMark, "half a file");
    // Process 1 always runs: its file may be being written now.
    for (const std::string other : {".tmp1", ".tmp", ".tmpx1"}) {
      WriteGameFile(dir, target + other, "half a file");
      // These stay because process 1 is alive and the other two endings hold no process id.
      kept.push_back(target + other);
    }
  }
  WriteGameFile(dir, "map.dat" + goneMark, "not the game's");
  Run([] {});
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Names(), kept);
}

// Every file the game writes goes through a temporary of this process's name; a link
// planted there, or at a recording's name, is replaced and never written through.
TEST_F(PlatformFiles, ALinkPlantedAtAWrittenNameLeavesItsTargetAlone) {
  // This directory lies beside the fixture's, so TearDown does not remove it and the test does so
  // itself at the end.
  const fs::path outside = dir.string() + "-outside";
  fs::create_directories(outside);
  const std::vector<std::string> written = {"setup.dat", "tempsave.pcx", "tmpfight.pcx", "pcx/tmpfight.pcx",
                                            "pcx/chgpwr.pcx"};
  std::vector<std::string> planted;
  for (const std::string& name : written) {
    planted.push_back(name + ".tmp" + std::to_string(platform::common::ProcessId()));
  }
  planted.push_back("session.replay");
  const auto plant = [&](std::size_t i) {
    WriteGameFile(outside.string(), std::to_string(i), "keep me");
    fs::create_symlink(outside / std::to_string(i), dir / planted[i]);
  };
  // The recording's link can go in before the run, as its name is not one the starting sweep
  // removes.
  plant(planted.size() - 1);
  platform::headless::Options options;
  options.dir = dir.string();
  options.recordFile = (dir / "session.replay").string();
  RunHeadless(options, [&] {
    // Planted once the run has started, past the sweep of leftovers at its start.
    for (std::size_t i = 0; i + 1 < planted.size(); ++i) plant(i);
    for (const std::string& name : written) ASSERT_TRUE(platform::WriteFile(name, Bytes("new " + name)));
  });
  for (std::size_t i = 0; i < planted.size(); ++i) {
    EXPECT_EQ(ReadGameFile(outside.string(), std::to_string(i)), Bytes("keep me")) << planted[i];
  }
  for (const std::string& name : written) {
    EXPECT_EQ(ReadGameFile(dir, name), Bytes("new " + name));
    // symlink_status looks at the name itself and does not follow a link, so a link left there
    // would count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / (name + ".tmp" + std::to_string(platform::common::ProcessId())))));
  }
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "session.replay")));
  const std::vector<unsigned char> replay = ReadGameFile(dir, "session.replay");
  EXPECT_EQ(std::string(replay.begin(), replay.end()).rfind("# gravlok-replay 1\n", 0), 0u);
  fs::remove_all(outside);
}

#endif

TEST_F(PlatformFiles, AWriteOverADirectoryFailsAndLeavesNoScraps) {
  // A directory with something in it cannot be replaced by a file, so the write has to fail.
  fs::create_directories(dir / "setup.dat" / "inside");
  // Both flags start at the opposite of what is expected, so a body that never ran cannot pass.
  bool written = true, intoMissingDir = true;
  Run([&] {
    written = platform::WriteFile("setup.dat", Bytes("x"));
    intoMissingDir = platform::WriteFile("nodir\\x.pcx", Bytes("x"));
  });
  EXPECT_FALSE(written);
  EXPECT_FALSE(intoMissingDir);
  EXPECT_EQ(Names(), (std::vector<std::string>{"pcx", "setup.dat", "setup.dat/inside", "tanks"}));
}

TEST_F(PlatformFiles, CopyIsByteForByte) {
  std::string picture(64'007, '\0');
  // Because 7 is odd, the low bytes of i * 7 run through all 256 values, including zero, line ends
  // and 0x1a, which a text-mode copy could alter.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 7);
  WriteGameFile(dir, "pcx/map03.pcx", picture);
  WriteGameFile(dir, "pcx/tmpfight.pcx", "older picture");
  bool copied = false, fromMissing = true;
  GameRun run = Run([&] {
    copied = platform::CopyFile("pcx\\map03.pcx", "pcx\\tmpfight.pcx");
    fromMissing = platform::CopyFile("pcx\\map09.pcx", "pcx\\tmpfight.pcx");
  });
  EXPECT_TRUE(copied);
  EXPECT_FALSE(fromMissing);
  // This also shows that the failed second copy left the destination as the first had made it.
  EXPECT_EQ(ReadGameFile(dir, "pcx/tmpfight.pcx"), ReadGameFile(dir, "pcx/map03.pcx"));
  EXPECT_EQ(TraceEvents(run.trace, "copy"),
            (std::vector<std::string>{"pcx/map03.pcx pcx/tmpfight.pcx", "pcx/map09.pcx pcx/tmpfight.pcx"}));
}

TEST_F(PlatformFiles, ScratchPicturesStayInMemoryUntilTheRunEnds) {
  const std::vector<std::uint8_t> picture = Bytes("scratch picture");
  bool onDiskDuring = true;
  std::optional<std::vector<std::uint8_t>> readBack;
  Run([&] {
    ASSERT_TRUE(platform::WriteFile("tempsave.pcx", picture));
    onDiskDuring = fs::exists(dir / "tempsave.pcx");
    readBack = platform::ReadFile("tempsave.pcx", picture.size());
  });
  EXPECT_FALSE(onDiskDuring);
  EXPECT_EQ(readBack, picture);
  EXPECT_EQ(ReadGameFile(dir, "tempsave.pcx"), picture);
}

#ifndef _WIN32
TEST_F(PlatformFiles, ProgramsRunFromTheGameDirectoryAndAMissingOneIsNoError) {
  // The script records its working directory and exits with 7, the number the trace shows after
  // the name.
  WriteGameFile(dir, "intro.exe", "#!/bin/sh\npwd > ran.txt\nexit 7\n");
  fs::permissions(dir / "intro.exe", fs::perms::owner_all);
  WriteGameFile(dir, "locked.exe", "#!/bin/sh\n");
  // Read permission alone makes the file present but impossible to start. The trace calls it
  // missing, like outro.exe; the message on standard error is what tells the two apart.
  fs::permissions(dir / "locked.exe", fs::perms::owner_read);
  bool after = false;
  std::string missingSays, lockedSays;
  GameRun run = Run([&] {
    platform::RunProgram("intro.exe");
    ::testing::internal::CaptureStderr();
    platform::RunProgram("outro.exe");
    missingSays = ::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStderr();
    platform::RunProgram("locked.exe");
    lockedSays = ::testing::internal::GetCapturedStderr();
    after = true;
  });
  EXPECT_TRUE(after);
  EXPECT_EQ(TraceEvents(run.trace, "run"),
            (std::vector<std::string>{"intro.exe 7", "outro.exe missing", "locked.exe missing"}));
  EXPECT_EQ(missingSays, "") << "a game without the program is normal";
  EXPECT_EQ(lockedSays, "Cannot start locked.exe: Permission denied\n");
  std::vector<unsigned char> ran = ReadGameFile(dir, "ran.txt");
  // Drops the newline that pwd prints. The canonical form is used because the path to the
  // temporary directory may itself pass through a link.
  EXPECT_EQ(fs::path(std::string(ran.begin(), ran.end() - 1)), fs::canonical(dir));
}
#endif

}  // namespace
