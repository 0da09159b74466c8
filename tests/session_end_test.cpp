#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/common/game_files.h"
#include "platform/common/key_script.h"
#include "platform/common/machine.h"
#include "platform/common/replay.h"
#include "platform/common/whole_file.h"
#include "platform/platform.h"
#include "support/game_fixture.h"

namespace {

namespace machine = platform::machine;
using machine::Time;

constexpr Time kFrame = machine::kUnitsPerSecond / 35;

// A live window closed at a virtual time: either while the wait for that time
// is under way, or just as it ends, when the keys pressed by then are gathered.
// A key is pressed a little earlier, so the recording holds one.
class ClosedWindow : public machine::KeySource, public machine::Pacer {
 public:
  ClosedWindow(Time closeAt, bool asTheWaitEnds) : closeAt_(closeAt), asTheWaitEnds_(asTheWaitEnds) {}
  void Collect(Time time, std::vector<machine::TimedKey>& keys) override {
    if (asTheWaitEnds_ && time >= closeAt_) machine::Quit(0);
    if (!pressed_ && time >= kPressAt) {
      pressed_ = true;
      keys.push_back({time, "a"});
    }
  }
  Time NextKeyTime(Time after, Time deadline) override {
    const Time next = pressed_ ? machine::kNever : std::max(after + 1, kPressAt);
    if (!asTheWaitEnds_ && std::min(next, deadline) >= closeAt_) machine::Quit(0);
    return next;
  }
  void SleepUntil(Time t) override {
    if (!asTheWaitEnds_ && t >= closeAt_) machine::Quit(0);
  }

 private:
  static constexpr Time kPressAt = 3 * kFrame + kFrame / 2;
  Time closeAt_;
  bool asTheWaitEnds_;
  bool pressed_ = false;
};

// Frames with a little work between them, a key wait now and then, as the game's loops do.
void Session() {
  for (int pass = 0;; ++pass) {
    platform::ShowFrame();
    platform::PollKey();
    if (pass % 7 == 3) platform::BusyWait(9'000);
    if (pass == 2) platform::WaitKey();
  }
}

// A fatal error's report waits for a key; closing the window answers it.
void FatalReport() {
  platform::ShowFrame();
  platform::FatalExit("File not found");
}

// Runs body as a live session in the window, recorded into file; its exit status.
int RecordLive(ClosedWindow& window, const std::string& file, void (*body)()) {
  machine::Options live;
  live.trace = true;
  live.recordFile = file;
  live.holdSetup = true;
  machine::Parts parts;
  parts.keys = &window;
  parts.pacer = &window;
  return machine::Run(live, parts, body);
}

// Plays the recording in file as a replay, held to the pacer when there is one; its exit status, -1 unreadable.
int Replay(const std::string& file, void (*body)(), machine::Pacer* pacer = nullptr) {
  std::string text, error;
  platform::common::Replay replay;
  std::vector<machine::TimedKey> keys;
  if (!platform::common::ReadTextFile(file, text, error) || !platform::common::ReadReplay(text, replay, error) ||
      !platform::common::ParseScriptKeys(replay.text, keys, error)) {
    ADD_FAILURE() << error;
    return -1;
  }
  platform::common::ScriptKeys recorded(std::move(keys));
  machine::Options options;
  options.trace = true;
  platform::common::ApplyReplay(replay, options);
  machine::Parts parts;
  parts.keys = &recorded;
  parts.pacer = pacer;
  return machine::Run(options, parts, body);
}

struct CloseCase {
  const char* name;
  Time closeAt;
  bool asTheWaitEnds;
  void (*body)() = Session;
  int status = 0;
};

// The window closed at a frame's due time, or between frames, plays back from its
// recording to the same trace: the same last frame, the same exit at the same time.
TEST(SessionEnd, AWindowClosedAtAFrameOrBetweenReplaysToTheSameEnd) {
  const std::string dir = MakeGameDir();
  platform::common::SetGameDir(dir);
  // The key makes frames come at odd halves: frame 11 at 10.5 frames' time, then work, then frame 12.
  const Time frame11 = 21 * kFrame / 2;
  const Time frame12 = 23 * kFrame / 2;
  for (const CloseCase& c : {CloseCase{"as the wait for a frame ends", frame12, true},
                             CloseCase{"during the wait for a frame", frame12, false},
                             CloseCase{"as the work between frames ends", frame11 + kFrame / 4, true},
                             CloseCase{"during the wait for a key", 3 * kFrame, false},
                             CloseCase{"during a fatal error's report", kFrame, false, FatalReport, 1},
                             CloseCase{"as a fatal error's report ends", kFrame, true, FatalReport, 1}}) {
    SCOPED_TRACE(c.name);
    const std::string file = (std::filesystem::path(dir) / "session.replay").string();
    ClosedWindow window(c.closeAt, c.asTheWaitEnds);
    ASSERT_EQ(RecordLive(window, file, c.body), c.status);
    const std::vector<std::string> liveTrace = machine::Trace();
    ASSERT_FALSE(liveTrace.empty());
    EXPECT_EQ(liveTrace.back().substr(liveTrace.back().find(' ')), " exit " + std::to_string(c.status));
    EXPECT_EQ(Replay(file, c.body), c.status);
    EXPECT_EQ(machine::Trace(), liveTrace);
  }
  std::filesystem::remove_all(dir);
}

// Closing the window on a replay before its checks have all come stops it there, as
// its watcher wanted: the replay did not fall out of step.
TEST(SessionEnd, AReplayWhoseWindowIsClosedEndsThereWithZero) {
  const std::string dir = MakeGameDir();
  platform::common::SetGameDir(dir);
  const std::string file = (std::filesystem::path(dir) / "session.replay").string();
  ClosedWindow live(80 * kFrame, true);
  ASSERT_EQ(RecordLive(live, file, Session), 0);
  ClosedWindow watched(20 * kFrame, false);
  EXPECT_EQ(Replay(file, Session, &watched), 0);
  ASSERT_FALSE(machine::Trace().empty());
  EXPECT_EQ(machine::Trace().back(), "0.5571 exit 0");  // the last frame before the close
  std::filesystem::remove_all(dir);
}

}  // namespace
