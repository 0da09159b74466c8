#pragma once
// The one machine under every backend: virtual clock, keyboard buffer, waits,
// tone queue, files, trace, snapshots and replay checks. A backend lends it a
// key source, and where it has them a display, a sound output and a pacer.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/common/png_file.h"

namespace platform::machine {

// Virtual time counts in 1/14,000,000 s, which 1/35, 1/70, 1/400 and 1/700,000 s all divide.
using Time = std::int64_t;
inline constexpr Time kUnitsPerSecond = 14'000'000;
inline constexpr Time kNever = INT64_MAX;

Time Units(double seconds);
double Seconds(Time time);

struct TimedKey {
  Time time;        // when the key enters the keyboard buffer
  std::string key;  // one character, or NUL + scan code
};

// Where keys come from: a script, the live keyboard, a replay, a peer.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Appends the keys that have entered the buffer by time, in order; called
  // when a wait ends, at most once per virtual instant.
  virtual void Collect(Time time, std::vector<TimedKey>& keys) = 0;
  // The time, after `after`, at which the next key enters; a time past the
  // deadline (or kNever) when none enters by then. A live source waits for it
  // in real time, no longer than the deadline.
  virtual Time NextKeyTime(Time after, Time deadline) = 0;
};

// Where the picture goes.
class Display {
 public:
  virtual ~Display() = default;
  // The picture on view may have changed.
  virtual void Show(const Surface& video, const common::DacLevels& dac) = 0;
};

// Where the speaker's notes go.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  virtual void Play(int hertz, int soundingUnits, int silentUnits) = 0;
};

// How virtual time meets the wall clock.
class Pacer {
 public:
  virtual ~Pacer() = default;
  // Returns once the wall clock has reached virtual time t.
  virtual void SleepUntil(Time t) = 0;
};

// Who else wants the picture hashes a recording keeps (an online peer compares them).
class FrameWatcher {
 public:
  virtual ~FrameWatcher() = default;
  // The hash of the picture on view once the given frame has been shown.
  virtual void Checked(long frame, std::uint64_t hash) = 0;
};

struct Parts {
  KeySource* keys = nullptr;
  Display* display = nullptr;  // none: nothing is shown
  SoundOutput* sound = nullptr;
  Pacer* pacer = nullptr;  // none: virtual time runs as fast as the game computes
  FrameWatcher* watcher = nullptr;
};

// A picture hash is recorded (and watched) every this many shown frames.
inline constexpr long kCheckEvery = 35;

// A replay's expectations: the picture hash at given frames, and how the session ended.
struct ReplayChecks {
  std::vector<std::pair<long, std::uint64_t>> checks;  // frame, hash
  std::optional<std::pair<Time, int>> end;             // time, exit status; nothing when it is missing or unusable
  Time lastKey = 0;                                    // when the last recorded key entered
};

struct Options {
  double clock = 36000.0;  // the clock reading at program start, seconds since midnight
  Time until = kNever;     // a run still going then stops with status 3
  bool trace = false;      // keep the trace of events
  std::string traceFile;   // and write each line into this file as it happens, for a watcher of a live run
  std::string wallTraceFile;  // and each line, after the wall-clock seconds since the start, into this one
  std::vector<std::pair<double, std::string>> snaps;  // PNG of the display at time T
  std::string snapExit;                                 // PNG of the display when the run ends
  std::string recordFile;                               // where to write a replay file
  bool holdSetup = false;  // setup.dat is `setup`, in memory; nothing is written to disk
  std::optional<std::vector<std::uint8_t>> setup;
  std::optional<ReplayChecks> replay;                   // checks to compare, as a replay
};

// Runs body on a fresh machine; returns the program's exit status (0 when body
// returns, the status of platform::Exit, 1 after a fatal error, 3 when `until`
// stopped it, 4 when a replay fell out of step).
int Run(const Options& options, const Parts& parts, const std::function<void()>& body);

// Ends the program at once with the given status, as closing the window does.
[[noreturn]] void Quit(int status);

// Forgets the last run: its trace and its time.
void Reset();

// What the last (or current) run recorded: "TIME EVENT ARGS" lines.
const std::vector<std::string>& Trace();
// Writes the trace into a file, a line each; says so on stderr when it cannot.
void WriteTrace(const std::string& file);
// Virtual time since the run began.
Time Now();

}  // namespace platform::machine
