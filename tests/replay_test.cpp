/*
 * Checks that recorded sessions play back exactly, and that a recording which cannot do so is
 * refused or reported. The corpus directory pairs each key script with its recording; some tests
 * run the program inside this process on a virtual clock, others start the headless command and
 * read its exit status, errors and trace file. The statuses carry the meaning: 2 for a refused
 * recording, 3 for a run stopped by its time limit, 4 for one out of step or cut short. Edits are
 * made on copies, so the corpus stays as it is. Tests that read a recording in this process first
 * set a game directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>

#include "frame/startup.h"
#include "platform/common/game_files.h"
#include "platform/common/replay.h"
#include "support/game_fixture.h"
#include "support/headless_command.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCorpus = GRAVLOK_REPLAY_DIR;

// Read in binary so that line ends and hashes are compared as they lie on disk. A file that cannot
// be opened gives an empty string and no error, which is why some tests below check that a text
// holds something before comparing it.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and a
// command started next reads it whole.
void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The sessions of the corpus: every key script, whose recording lies beside it.
std::vector<std::string> CorpusNames() {
  std::vector<std::string> names;
  // The directory is listed at run time, so a new session becomes a test of its own once its .keys
  // file is there. Directory order is unspecified, hence the sort.
  for (const fs::directory_entry& entry : fs::directory_iterator(kCorpus)) {
    if (entry.path().extension() == ".keys") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The options of a key script's "# run:" line, as gravlok-headless takes them.
std::string RunLine(const std::string& name) {
  std::istringstream lines(ReadText(kCorpus / (name + ".keys")));
  std::string line;
  while (std::getline(lines, line)) {
    // "# run: " is 7 characters long, so the options start at 7. A script without such a line
    // gives an empty string.
    if (line.rfind("# run: ", 0) == 0) return line.substr(7);
  }
  return {};
}

// Every file below a directory with its bytes.
std::map<std::string, std::string> DirContents(const fs::path& dir) {
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    // Keyed by relative path so that two different game directories can be compared. Directories
    // are entered too, so an empty one left behind also shows as a difference.
    contents[fs::relative(entry.path(), dir).string()] = entry.is_regular_file() ? ReadText(entry.path()) : "(dir)";
  }
  return contents;
}

// A player's own settings, unlike the recordings': no computer, other health and steps.
const std::string kUserSetup =
    "\"a\"\r\n\"d\"\r\n\"w\"\r\n\"s\"\r\n\"q\"\r\n\"r\"\r\n\"e\"\r\n\"z\"\r\n"
    "\"4\"\r\n\"6\"\r\n\"8\"\r\n\"2\"\r\n\"5\"\r\n\"-\"\r\n\"+\"\r\n\"0\"\r\n1,0\r\n20,90\r\n12,3\r\n";

// The parameter is a session's name without extension; it also becomes part of the test's name, so
// it must consist of letters, digits and underscores.
class Corpus : public ::testing::TestWithParam<std::string> {};

TEST_P(Corpus, ReplaysToItsRecordedEndWithoutTouchingTheGameDirectory) {
  const std::string dir = MakeGameDir();
  WriteGameFile(dir, "setup.dat", kUserSetup);
  // Taken after setup.dat is written, so the comparison at the end also shows whether the player's
  // settings survived.
  const std::map<std::string, std::string> before = DirContents(dir);

  platform::common::SetGameDir(dir);
  platform::headless::Options options;
  options.dir = dir;
  // Far beyond any recorded end, so that the recording and not the time limit stops the run.
  options.until = 1e9;
  // ReadReplay fills the object inside the optional, which has to exist before it can be passed by
  // reference.
  options.replay.emplace();
  std::string error;
  ASSERT_TRUE(platform::common::ReadReplay(ReadText(kCorpus / (GetParam() + ".replay")), *options.replay, error))
      << error;
  // A copy of the recorded end, a time and a status, taken before the options go into the run.
  const auto end = options.replay->checks.end;
  ASSERT_TRUE(end);
  // Without any hash checks the run would be judged by its end alone, and a drift in between would
  // go unseen.
  ASSERT_FALSE(options.replay->checks.checks.empty());

  const GameRun run = RunHeadless(options, [] { RunProgram(); });
  EXPECT_EQ(run.status, end->second) << "4: out of step";
  // Compared for exact equality: the clock is virtual, so a run in step ends at the very same
  // value however fast the machine is.
  EXPECT_EQ(platform::machine::Now(), end->first);
  // The recording's setup.dat was played from memory; scratch pictures never reached the disk.
  EXPECT_EQ(DirContents(dir), before);
}

INSTANTIATE_TEST_SUITE_P(Sessions, Corpus, ::testing::ValuesIn(CorpusNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// A copy of a corpus recording in the game directory, changed by edit.
std::string EditedReplay(const std::string& dir, const std::string& name,
                         const std::function<std::string(std::string)>& edit) {
  // Written into the test's own game directory under the corpus name.
  const fs::path file = fs::path(dir) / (name + ".replay");
  WriteText(file, edit(ReadText(kCorpus / (name + ".replay"))));
  return file.string();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // Changes the first occurrence only. A missing text is recorded as a failure, so a case whose
  // line has vanished from the corpus cannot pass by playing an unchanged recording.
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ReplayRefusal, AnotherFormatBuildOrDataIsRefusedWithTwoAndSaysWhich) {
  // Built from the running program's version, so the corpus must have been recorded by the same
  // version for the line to be found.
  const std::string build = std::string("# build ") + platform::common::BuildVersion() + "\n";
  struct RefusalCase {
    const char* what;
    std::function<std::string(std::string)> edit;
    std::function<void(const std::string& dir)> change;
    const char* message;
  };
  const std::vector<RefusalCase> cases = {
      {"format", [](std::string text) { return Replaced(text, "# gravlok-replay 1\n", "# gravlok-replay 2\n"); },
       [](const std::string&) {}, "replay format 2"},
      {"build", [&](std::string text) { return Replaced(text, build, "# build 0.9.7\n"); },
       [](const std::string&) {}, "recorded by build 0.9.7"},
      {"data", [](std::string text) { return text; },
       [](const std::string& dir) {
         std::string palette = ReadText(fs::path(dir) / "data/standard.pal");
         // Flips a single bit in the middle. The size stays the same, so only a comparison of the
         // contents can notice it.
         palette[palette.size() / 2] ^= 1;
         WriteText(fs::path(dir) / "data/standard.pal", palette);
       },
       "recorded with other data files"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = MakeGameDir();
    // The data is changed before the command starts, and edit works on the recording: each case
    // alters one of the two and leaves the other as it was.
    c.change(dir);
    const std::string replay = EditedReplay(dir, "credits", c.edit);
    const std::string trace = (fs::path(dir) / "trace.txt").string();
    const CommandOutcome outcome = RunHeadlessCommand(
        dir, "--dir " + Quoted(dir) + " --replay " + Quoted(replay) + " --trace " + Quoted(trace));
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << outcome.errors;
    // The refusal has to come before play begins, and a trace file would show that the session had
    // been started.
    EXPECT_FALSE(fs::exists(trace)) << "nothing was played";
  }
}

TEST(ReplayRefusal, AChangedKeyFallsOutOfStepAtTheFirstCheckAfterIt) {
  // Player 2 moves up instead of firing, a frame into the match.
  const std::string name = "two_players";
  const std::string original = ReadText(kCorpus / (name + ".replay"));
  const std::string changedLine = "21.60000000 5\n";
  ASSERT_NE(original.find(changedLine), std::string::npos);
  long expectedFrame = 0;
  {
    // Reads on from the changed line to the first check after it. "# check " is 8 characters long
    // and stol stops at the blank behind the number, so "# check 35 b8f7..." gives 35.
    std::istringstream lines(original.substr(original.find(changedLine)));
    std::string line;
    while (expectedFrame == 0 && std::getline(lines, line)) {
      if (line.rfind("# check ", 0) == 0) expectedFrame = std::stol(line.substr(8));
    }
  }
  // Zero would mean that no check follows the change, and then nothing could detect it.
  ASSERT_GT(expectedFrame, 0);

  const std::string dir = MakeGameDir();
  const std::string replay =
      EditedReplay(dir, name, [&](std::string text) { return Replaced(text, changedLine, "21.60000000 8\n"); });
  const CommandOutcome outcome = RunHeadlessCommand(dir, "--dir " + Quoted(dir) + " --replay " + Quoted(replay));
  EXPECT_EQ(outcome.status, 4);
  // The newline is part of the text searched for, as frame 35 would otherwise also be found in
  // "frame 350".
  EXPECT_NE(outcome.errors.find("Replay out of step at frame " + std::to_string(expectedFrame) + "\n"),
            std::string::npos)
      << outcome.errors;
}

// Stopped early with --until, a replay has only not reached its later checks: status 3, no complaint.
TEST(ReplayRecording, AReplayStoppedEarlyByUntilIsNotOutOfStep) {
  const std::string dir = MakeGameDir();
  const std::string replay = (kCorpus / "two_players.replay").string();
  const CommandOutcome outcome =
      RunHeadlessCommand(dir, "--dir " + Quoted(dir) + " --replay " + Quoted(replay) + " --until 20");
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.errors.find("out of step"), std::string::npos) << outcome.errors;
}

// Records a session from its key script, plays the new recording in another game directory and
// compares the two traces. The second directory does not get the recording's setup.dat, so the
// replay has to bring those settings itself.
TEST(ReplayRecording, ARecordedRunReplaysToTheSameTraceByteForByte) {
  const std::string name = "two_players";
  const std::string recordDir = MakeGameDir();
  const std::string replayDir = MakeGameDir();
  // The session starts from the recording's setup.dat, whatever the built game directory holds.
  platform::common::SetGameDir(recordDir);
  platform::common::Replay corpus;
  std::string error;
  ASSERT_TRUE(platform::common::ReadReplay(ReadText(kCorpus / (name + ".replay")), corpus, error)) << error;
  ASSERT_TRUE(corpus.setup);
  // Takes the settings out of the corpus recording and puts them on disk, because a scripted run,
  // unlike a replay, reads them from the game directory.
  WriteGameFile(recordDir, "setup.dat", std::string(corpus.setup->begin(), corpus.setup->end()));
  const fs::path replay = fs::path(recordDir) / "session.replay";
  const fs::path recorded = fs::path(recordDir) / "recorded.trace";
  const fs::path replayed = fs::path(replayDir) / "replayed.trace";
  const CommandOutcome record = RunHeadlessCommand(
      recordDir, "--dir " + Quoted(recordDir) + " --script " + Quoted((kCorpus / (name + ".keys")).string()) + " " +
                     RunLine(name) + " --record " + Quoted(replay.string()) + " --trace " + Quoted(recorded.string()));
  // Both runs end with 3, as the replay must reproduce the recorded status too.
  ASSERT_EQ(record.status, 3) << record.errors;
  const CommandOutcome play = RunHeadlessCommand(
      replayDir, "--dir " + Quoted(replayDir) + " --replay " + Quoted(replay.string()) + " --trace " +
                     Quoted(replayed.string()));
  EXPECT_EQ(play.status, 3) << play.errors;
  const std::string trace = ReadText(recorded);
  // Two empty or broken-off traces would also be equal, so a minimum size is asked for first.
  EXPECT_GT(trace.size(), 10'000u);
  EXPECT_TRUE(trace == ReadText(replayed)) << "the traces differ";
  // What the session recorded is what the corpus holds.
  EXPECT_EQ(ReadText(replay), ReadText(kCorpus / (name + ".replay")));
}

TEST(ReplayRecording, TwoRunsInOneGameDirectoryAtOnceTraceAsOneAlone) {
  const std::string name = "front_end";
  // Only builds the command line. Both directories and all three runs share it, so the name of the
  // trace is the one thing that differs between the concurrent two.
  const auto run = [&](const std::string& dir, const std::string& trace) {
    return HeadlessCommand("--dir " + Quoted(dir) + " --script " + Quoted((kCorpus / (name + ".keys")).string()) +
                           " " + RunLine(name) + " --trace " + Quoted((fs::path(dir) / trace).string()));
  };
  const std::string aloneDir = MakeGameDir();
  ASSERT_EQ(RunShell(aloneDir, run(aloneDir, "alone.trace")).status, 0);
  const std::string dir = MakeGameDir();
  // The ampersands put both runs in the background and wait holds the shell until they are done. A
  // bare wait returns 0 whatever they ended with, so it is the trace comparisons below that judge
  // them.
  ASSERT_EQ(RunShell(dir, run(dir, "first.trace") + " & " + run(dir, "second.trace") + " & wait").status, 0);

  const std::string alone = ReadText(fs::path(aloneDir) / "alone.trace");
  // Makes sure that this session does write setup.dat, as otherwise the two runs would have
  // nothing to get in each other's way with.
  ASSERT_NE(alone.find(" write setup.dat\n"), std::string::npos);
  EXPECT_TRUE(ReadText(fs::path(dir) / "first.trace") == alone);
  EXPECT_TRUE(ReadText(fs::path(dir) / "second.trace") == alone);
  // The traces go first because their names differ between the directories. What remains must
  // match file by file.
  fs::remove(fs::path(aloneDir) / "alone.trace");
  fs::remove(fs::path(dir) / "first.trace");
  fs::remove(fs::path(dir) / "second.trace");
  EXPECT_EQ(DirContents(dir), DirContents(aloneDir)) << "setup.dat and the scratch pictures as one run leaves them";
}

}  // namespace

namespace {

// The corpus recording with its lines changed: every line `from` starts becomes `to`
// (no line: `to` is added at the end).
std::string WithLine(const std::string& name, const std::string& from, const std::string& to) {
  std::istringstream lines(ReadText(kCorpus / (name + ".replay")));
  std::string text, line;
  bool found = false;
  while (std::getline(lines, line)) {
    // A line matches by its beginning, so the trailing blank in "# check 35 " keeps frame 350 out.
    // getline drops the newline and it is put back for kept lines, while `to` must bring its own
    // and may hold several lines.
    const bool match = !from.empty() && line.rfind(from, 0) == 0;
    found = found || match;
    text += match ? to : line + "\n";
  }
  return found ? text : text + to;
}

TEST(ReplayReading, EveryHeaderValueAndEveryHashLineIsChecked) {
  platform::common::SetGameDir(MakeGameDir());
  struct BadLine {
    const char* from;
    const char* to;
    const char* message;
  };
  // Several values would get past a lenient number parser: nan, inf, a sign or a 0x prefix. The
  // last two are padded to the 16 characters of a real hash, so a check of the length alone would
  // not catch them. 86400 is the first second past a day's end.
  const std::vector<BadLine> cases = {
      {"# check 35 ", "# chEck 35 b8f770302b2ee19e\n", "unknown line"},
      {"# check 70 ", "#check 70 c8342bdfe410f4dd\n", "unknown line"},
      {"9.10000000 up", "# a comment\n9.10000000 up\n", "unknown line"},
      {"# clock", "# clock nan\n", "clock"},
      {"# clock", "# clock inf\n", "clock"},
      {"# clock", "# clock 86400\n", "clock"},
      {"# clock", "# clock -1\n", "clock"},
      {"# clock", "# clock 36000 extra\n", "takes one value"},
      {"# build", "# build\n", "takes one value"},
      {"# gravlok-replay", "# gravlok-replay 1\n# gravlok-replay 1\n", "a second"},
      {"# setup", "# setup ====\n", "setup"},
      {"# check 35 ", "# check 35 -000000000000001\n", "bad check"},
      {"# check 35 ", "# check 35 0x00000000000001\n", "bad check"},
      {"# check 35 ", "# check 35 b8f770302b2ee19e 1\n", "bad check"},
      {"# check 35 ", "# check 0 b8f770302b2ee19e\n", "bad check"},
      {"# end", "# end 50.5 0 extra\n", "bad end"},
      {"# end", "# end 50.5 zero\n", "bad end"},
      {"# end", "# end -1 0\n", "bad end"},
      {"# end", "# end 50.50000000 0\n9.5 a\n", "after the end line"},
      {"9.10000000 up", "9.10000000 nosuchkey\n", "unknown key"},
  };
  for (const BadLine& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    platform::common::Replay replay;
    std::string error;
    // Each case starts again from the intact recording and spoils one thing, so the message must
    // name that thing.
    EXPECT_FALSE(platform::common::ReadReplay(WithLine("credits", c.from, c.to), replay, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(ReplayReading, AnEndIsTakenOnlyWithAStatusASessionCanEndWith) {
  platform::common::SetGameDir(MakeGameDir());
  // The first five are statuses a session ends with by itself. 2 and 4 are a replay's own
  // verdicts, refused and out of step, and the rest are no status of either kind.
  for (const int status : {0, 1, 3, 5, 6, 2, 4, -1, 7, 255, 999999}) {
    SCOPED_TRACE(status);
    platform::common::Replay replay;
    std::string error;
    ASSERT_TRUE(platform::common::ReadReplay(
        WithLine("credits", "# end", "# end 50.50000000 " + std::to_string(status) + "\n"), replay, error))
        << error;
    const bool sessionStatus = status == 0 || status == 1 || status == 3 || status == 5 || status == 6;
    // An end line with another status does not make reading fail; the recording merely counts as
    // having no end, which the cut-short test below relies on.
    ASSERT_EQ(replay.checks.end.has_value(), sessionStatus);
    if (sessionStatus) {
      EXPECT_EQ(replay.checks.end->second, status);
    }
  }
}

// What a crash leaves (the recording cut after any line) and an end that cannot be
// reached still play what they hold, then end with 4 and say so.
TEST(ReplayCutShort, EndsWithFourAndSaysWhereWhateverIsMissing) {
  const std::string dir = MakeGameDir();
  struct CutCase {
    std::string what;
    std::string text;
    double endsBefore = 200;  // virtual seconds
  };
  const std::string credits = ReadText(kCorpus / "credits.replay");
  std::vector<CutCase> cases;
  constexpr std::size_t kHeaderLines = 5;
  std::size_t lineEnd = 0;
  // lineEnd moves to the start of the next line each time, so the pieces consist of whole lines.
  // The loop stops when it reaches the size of the file, because a cut after the last line would
  // be the complete recording.
  for (std::size_t line = 1; (lineEnd = credits.find('\n', lineEnd) + 1) < credits.size(); ++line) {
    // Cuts inside the header are left out. The shortest piece keeps the 5 header lines and nothing
    // to play.
    if (line >= kHeaderLines) cases.push_back({"cut after line " + std::to_string(line), credits.substr(0, lineEnd)});
  }
  // Its last check comes at 32 s, then the thank-you screen waits with no frame to 50.5 s.
  cases.back().endsBefore = 50;
  // Here 7 is no status a session ends with, and in the next case 4 is not either, so both end
  // lines are dropped on reading.
  cases.push_back({"end 1e9 7", WithLine("credits", "# end", "# end 1e9 7\n")});
  cases.push_back({"end 60 4", WithLine("credits", "# end", "# end 60 4\n")});
  const std::string match = ReadText(kCorpus / "two_players.replay");
  // Looks for the first newline after the middle and cuts behind it, so that no half line is left
  // that would be refused as unknown.
  cases.push_back({"match cut mid-way", match.substr(0, match.find('\n', match.size() / 2) + 1)});
  // A valid status this time, but a time the session never gets to.
  cases.push_back({"match ending past its session", WithLine("two_players", "# end", "# end 1e9 3\n")});
  const fs::path replay = fs::path(dir) / "cut.replay";
  const fs::path trace = fs::path(dir) / "trace.txt";
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(replay, c.text);
    // --until only bounds the run should the cut go unnoticed: each cut comes well before it.
    const CommandOutcome outcome = RunHeadlessCommand(
        dir, "--dir " + Quoted(dir) + " --replay " + Quoted(replay) + " --until 200 --trace " + Quoted(trace));
    EXPECT_EQ(outcome.status, 4);
    EXPECT_NE(outcome.errors.find("The replay ends without its end line (cut short at frame "), std::string::npos)
        << outcome.errors;
    const std::string events = ReadText(trace);
    // size() - 2 steps over the final newline, so rfind finds the one before the last line. In "1
    // a\n2 b\n", 8 characters long, it searches back from 6, finds 3 and the last line starts at
    // 4. With a single line, npos + 1 gives 0.
    const std::size_t lastLine = events.rfind('\n', events.size() - 2) + 1;
    // A trace line begins with its virtual time, and stod stops at the first character that is no
    // part of the number. The bound shows that the run ended where the recording ran out and did
    // not idle on to the limit of 200.
    EXPECT_LT(std::stod(events.substr(lastLine)), c.endsBefore) << events.substr(lastLine);
  }
}

}  // namespace
