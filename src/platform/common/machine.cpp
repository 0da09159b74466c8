#include "platform/common/machine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>

#include "platform/common/key_script.h"
#include "platform/common/machine_files.h"
#include "platform/common/machine_trace.h"
#include "platform/common/replay.h"
#include "platform/common/file_system.h"
#include "platform/platform.h"

namespace platform {
namespace {

using machine::kCheckEvery;
using machine::kNever;
using machine::kUnitsPerSecond;
using machine::Time;
using machine::TimedKey;

constexpr Time kFrameUnits = kUnitsPerSecond / 35;
constexpr Time kRetraceUnits = kUnitsPerSecond / 70;
constexpr Time kToneUnits = kUnitsPerSecond / 400;
constexpr Time kBusyPassUnits = kUnitsPerSecond / 700'000;
constexpr Time kDayUnits = 86'400 * kUnitsPerSecond;
// The timer ticks 1,193,180 / 65,536 times a second.
constexpr Time kTickRate = 1'193'180;
constexpr Time kTickDivisor = 65'536;

struct Snap {
  Time time;
  std::string file;
  std::optional<std::vector<std::uint8_t>> rgb;
};

// Thrown by machine::Quit: the user ended the program outside the game.
struct Quitting {
  int status;
};

struct Machine {
  Surface video{};
  common::DacLevels dac{};
  machine::Parts parts;
  std::deque<TimedKey> buffer;
  Time now = 0;
  Time until = kNever;
  Time clockStart = 0;  // the clock's reading at time 0, in units since midnight
  std::optional<Time> lastFrame;
  Time lastPresent = -kRetraceUnits;
  Time toneEnd = 0;
  long frames = 0;
  bool tracing = false;
  std::vector<Snap> snaps;
  std::vector<std::string> trace;
  std::unique_ptr<std::ofstream> traceOut;
  std::unique_ptr<std::ofstream> wallTraceOut;
  std::chrono::steady_clock::time_point wallStart;
  std::optional<machine::ReplayChecks> replay;
  std::size_t nextCheck = 0;
  Time lastCheckAt = 0;   // when the replay's latest check passed
  bool cutShort = false;  // `until` stopped the run before a replay's own end, or the replay holds no more
  int closedStatus = -1;  // once the window closed (or the peer left) at `until`, the status the run ends with
  bool reporting = false;  // a fatal error is on view: closing the window answers it as a key would
  std::unique_ptr<common::ReplayWriter> recorder;
};

Machine state;

// The display is on view now: every snapshot whose time has come takes it.
void Shown() {
  for (Snap& snap : state.snaps) {
    if (!snap.rgb && snap.time <= state.now) snap.rgb = common::DisplayRgb(state.video, state.dac);
  }
}

void Present() {
  if (state.parts.display == nullptr) return;
  state.parts.display->Show(state.video, state.dac);
  state.lastPresent = state.now;
}

// Video memory is always on view on the VGA, so drawing followed only by a busy wait shows at the next refresh.
void PresentAtRefresh() {
  if (state.now - state.lastPresent >= kRetraceUnits) Present();
}

// A window closed (or a peer gone) while a part had the machine is an event at
// time now. Like a replay's end it takes effect at the first wait past now, so
// the live session runs on to that wait exactly as its replay will.
void Closed(const Quitting& quit) {
  state.until = state.now;
  state.closedStatus = state.reporting ? 1 : quit.status;
  if (state.replay) state.cutShort = true;  // the watcher stopped it: not out of step
}

// Makes a call into a part (a pacer, a key source, a watcher); false when the window closed during it.
template <typename Call>
bool Noticing(const Call& call) {
  try {
    call();
    return true;
  } catch (const Quitting& quit) {
    Closed(quit);
    return false;
  }
}

// Keys enter the buffer only when a wait moves time on (and once at the start),
// so two polls of one virtual instant always see the same buffer, live or replayed.
void CollectKeys() {
  std::vector<TimedKey> entered;
  Noticing([&] { state.parts.keys->Collect(state.now, entered); });
  for (TimedKey& key : entered) {
    if (state.recorder) state.recorder->Key(key.time, key.key);
    state.buffer.push_back(std::move(key));
  }
}

[[noreturn]] void EndAt(int status) {
  Record("exit " + std::to_string(status));
  throw ProgramEnd{status};
}

constexpr int kOutOfStepStatus = 4;
// A replay without its end plays on this long past its last key or check.
constexpr Time kCutShortMargin = 10 * kUnitsPerSecond;

int SayOutOfStep(long frame) {
  std::cerr << "Replay out of step at frame " << frame << "\n";
  return kOutOfStepStatus;
}

// What a crash leaves of a recording (or an end it never reaches) still plays as far as it goes.
int SayCutShort() {
  std::cerr << "The replay ends without its end line (cut short at frame " << state.frames << ")\n";
  state.cutShort = true;
  return kOutOfStepStatus;
}

// The run ends at `until`: the window closed then, the replayed session ended then, or --until said so.
[[noreturn]] void EndAtUntil() {
  if (state.parts.pacer != nullptr && state.now < state.until) state.parts.pacer->SleepUntil(state.until);
  state.now = std::max(state.now, state.until);
  Shown();
  if (state.closedStatus >= 0) EndAt(state.closedStatus);
  const bool replayEnd = state.replay && state.replay->end && state.replay->end->first == state.until;
  state.cutShort = !replayEnd;
  EndAt(replayEnd ? state.replay->end->second : 3);
}

// Waits until time t; a wait past the run's end stops the program there.
void AdvanceTo(Time t) {
  if (state.replay && !state.replay->end) {
    const Time cut = std::max(state.replay->lastKey, state.lastCheckAt) + kCutShortMargin;
    if (t > cut && cut < state.until) {
      if (state.parts.pacer != nullptr) state.parts.pacer->SleepUntil(cut);
      state.now = std::max(state.now, cut);
      Shown();
      EndAt(SayCutShort());
    }
  }
  if (t > state.until) EndAtUntil();
  if (t <= state.now) return;
  if (state.parts.pacer != nullptr && !Noticing([&] { state.parts.pacer->SleepUntil(t); })) EndAtUntil();
  state.now = t;
  CollectKeys();
}

// When the source's next key enters; kNever once the window has closed.
Time NextKeyTime(Time deadline) {
  Time next = kNever;
  Noticing([&] { next = state.parts.keys->NextKeyTime(state.now, deadline); });
  return next;
}

std::string TakeKey() {
  std::string key = std::move(state.buffer.front().key);
  state.buffer.pop_front();
  Record("key " + common::KeyHex(key));
  return key;
}

// Waits for the next key to enter the buffer; a source that has no more ends the run at `until`.
void AwaitKey() {
  while (state.buffer.empty()) AdvanceTo(NextKeyTime(state.until));
}

// Every kCheckEvery frames the picture's hash goes into the recording, or is compared with the replay's.
void CheckFrame() {
  const bool due = state.frames % kCheckEvery == 0;
  const bool recording = state.recorder && due;
  const bool watched = state.parts.watcher != nullptr && due;
  const bool checking = state.replay && state.nextCheck < state.replay->checks.size() &&
                        state.replay->checks[state.nextCheck].first == state.frames;
  // The recording holds a check at every due frame it reached: one beyond its last was never recorded.
  if (state.replay && due && state.nextCheck >= state.replay->checks.size() &&
      (state.replay->checks.empty() || state.frames > state.replay->checks.back().first)) {
    EndAt(SayCutShort());
  }
  if (!recording && !watched && !checking) return;
  const std::uint64_t hash = common::PictureHash(state.video, state.dac);
  if (recording) state.recorder->Check(state.frames, hash);
  if (watched) Noticing([&] { state.parts.watcher->Checked(state.frames, hash); });
  if (checking && state.replay->checks[state.nextCheck++].second != hash) EndAt(SayOutOfStep(state.frames));
  if (checking) state.lastCheckAt = state.now;
}

Time DayUnits() { return (state.clockStart + state.now) % kDayUnits; }

Time TickAt(Time dayUnits) { return dayUnits * kTickRate / (kTickDivisor * kUnitsPerSecond); }

// The first moment of the day at which the tick count reaches tick.
Time TickStart(Time tick) {
  const Time scaled = tick * kTickDivisor * kUnitsPerSecond;
  return (scaled + kTickRate - 1) / kTickRate;
}

float TickReading(Time tick) { return static_cast<float>(static_cast<double>(tick) * kTickDivisor / kTickRate); }

void WriteSnaps(const std::string& snapExit) {
  for (const Snap& snap : state.snaps) {
    if (snap.rgb && !common::WritePng(snap.file, kScreenWidth, kScreenHeight, *snap.rgb)) {
      std::cerr << "Cannot write " << snap.file << "\n";
    }
  }
  if (!snapExit.empty() &&
      !common::WritePng(snapExit, kScreenWidth, kScreenHeight, common::DisplayRgb(state.video, state.dac))) {
    std::cerr << "Cannot write " << snapExit << "\n";
  }
}

// A replay that ends before one of its checks did not play what was recorded;
// one stopped early by `until` simply has not got there; one without its end cannot say how it ended.
int FinishReplay(int status) {
  if (status == kOutOfStepStatus || state.cutShort || !state.replay) return status;
  if (state.nextCheck < state.replay->checks.size()) return SayOutOfStep(state.replay->checks[state.nextCheck].first);
  return state.replay->end ? status : SayCutShort();
}

}  // namespace

void Record(const std::string& event) {
  if (!state.tracing) return;
  state.trace.push_back(common::DecimalSeconds(state.now, 4) + " " + event);
  if (state.traceOut) *state.traceOut << state.trace.back() << std::endl;
  if (state.wallTraceOut) {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - state.wallStart).count();
    *state.wallTraceOut << common::DecimalSeconds(machine::Units(wall), 4) << " " << state.trace.back() << "\n";
  }
}

Surface& VideoMemory() { return state.video; }

void WriteDac(int index, int red, int green, int blue) {
  state.dac[index & 255] = {static_cast<std::uint8_t>(red & 63), static_cast<std::uint8_t>(green & 63),
                              static_cast<std::uint8_t>(blue & 63)};
}

void ReadDac(int index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
  const auto& entry = state.dac[index & 255];
  red = entry[0];
  green = entry[1];
  blue = entry[2];
}

// Shown as soon as it is complete; the wait for its slot comes after.
void ShowFrame() {
  Present();
  if (state.lastFrame) AdvanceTo(*state.lastFrame + kFrameUnits);
  state.lastFrame = state.now;
  Record("frame " + std::to_string(++state.frames));
  Shown();
  CheckFrame();
}

void WaitRetrace() {
  Present();
  AdvanceTo((state.now / kRetraceUnits + 1) * kRetraceUnits);
  Shown();
}

void BusyWait(long passes) {
  if (passes <= 0) return;
  PresentAtRefresh();
  AdvanceTo(state.now + std::min<Time>(passes, kNever / 2 / kBusyPassUnits) * kBusyPassUnits);
}

std::string PollKey() { return state.buffer.empty() ? std::string() : TakeKey(); }

std::string WaitKey() {
  Present();
  Shown();
  AwaitKey();
  Shown();
  return TakeKey();
}

void WaitSecondsOrKey(double seconds) {
  Present();
  Shown();
  const Time start = state.now;
  const Time end = start + machine::Units(seconds);
  AdvanceTo(std::min(end, NextKeyTime(end)));
  Shown();
}

float ClockSeconds() { return TickReading(TickAt(DayUnits())); }

void WaitForClock(float target) {
  Present();
  Shown();
  const Time day = DayUnits();
  const Time startTick = TickAt(day);
  if (TickReading(startTick) < target) {
    const Time lastTick = TickAt(kDayUnits - 1);
    Time tick = startTick + 1;
    if (target > 0) {
      const double guess = std::floor(static_cast<double>(target) * kTickRate / kTickDivisor) - 1;
      tick = std::max(tick, static_cast<Time>(std::min(guess, static_cast<double>(lastTick + 1))));
    }
    while (tick <= lastTick && TickReading(tick) < target) ++tick;
    // Past the day's last tick the clock wraps to midnight, which also ends the wait.
    const Time wakeDay = tick <= lastTick ? TickStart(tick) : kDayUnits;
    AdvanceTo(state.now + (wakeDay - day));
  }
  Shown();
}

void QueueTone(int hertz, int soundingUnits, int silentUnits) {
  Record("tone " + std::to_string(hertz) + " " + std::to_string(soundingUnits) + " " + std::to_string(silentUnits));
  const Time units = std::max(0, soundingUnits) + static_cast<Time>(std::max(0, silentUnits));
  state.toneEnd = std::max(state.now, state.toneEnd) + units * kToneUnits;
  if (state.parts.sound != nullptr) state.parts.sound->Play(hertz, soundingUnits, silentUnits);
}

double TonesQueuedSeconds() { return machine::Seconds(std::max<Time>(0, state.toneEnd - state.now)); }

void WaitTonesPlayed() {
  Present();
  Shown();
  AdvanceTo(state.toneEnd);
  Shown();
}

void FatalExit(const std::string& message) {
  std::cerr << message << "\n";
  Record("fatal " + message);
  Present();
  Shown();
  state.reporting = true;
  const Time next = NextKeyTime(state.until);
  // A source with no more keys ends the report at once; a replay's ends where the session did.
  if (next != kNever || state.replay) {
    AdvanceTo(next);
    Shown();
    if (!state.buffer.empty()) TakeKey();
  }
  EndAt(1);
}

void Exit(int status) { EndAt(status); }

namespace machine {

Time Units(double seconds) {
  if (!(seconds > 0)) return 0;
  if (seconds > 1e9) return kNever / 2;
  return std::llround(seconds * kUnitsPerSecond);
}

double Seconds(Time time) { return static_cast<double>(time) / kUnitsPerSecond; }

int Run(const Options& options, const Parts& parts, const std::function<void()>& body) {
  state = Machine{};
  state.parts = parts;
  state.until = options.until;
  state.tracing = options.trace || !options.traceFile.empty() || !options.wallTraceFile.empty();
  if (!options.traceFile.empty()) {
    state.traceOut = std::make_unique<std::ofstream>(options.traceFile, std::ios::binary);
    if (!*state.traceOut) std::cerr << "Cannot write " << options.traceFile << "\n";
  }
  state.wallStart = std::chrono::steady_clock::now();
  if (!options.wallTraceFile.empty()) {
    state.wallTraceOut = std::make_unique<std::ofstream>(options.wallTraceFile, std::ios::binary);
    if (!*state.wallTraceOut) std::cerr << "Cannot write " << options.wallTraceFile << "\n";
  }
  state.replay = options.replay;
  if (state.replay && state.replay->end) state.until = std::min(state.until, state.replay->end->first);
  state.clockStart = Units(std::fmod(options.clock, 86'400.0) + 86'400.0) % kDayUnits;
  for (const auto& [time, file] : options.snaps) state.snaps.push_back({Units(time), file, std::nullopt});
  StartFiles(options.holdSetup, options.setup);
  if (!options.recordFile.empty()) {
    state.recorder = std::make_unique<common::ReplayWriter>();
    if (!state.recorder->Open(options.recordFile, state.clockStart, CurrentSetup())) {
      std::cerr << "Cannot write " << options.recordFile << "\n";
      state.recorder.reset();
    }
  }
  int status = 0;
  try {
    CollectKeys();
    body();
  } catch (const ProgramEnd& end) {
    status = end.status;
  } catch (const Quitting& quit) {
    Record("exit " + std::to_string(quit.status));
    status = quit.status;
  }
  status = FinishReplay(status);
  if (state.recorder) state.recorder->End(state.now, status);
  state.recorder.reset();
  FinishFiles(!options.holdSetup);
  WriteSnaps(options.snapExit);
  state.wallTraceOut.reset();
  return status;
}

void Quit(int status) { throw Quitting{status}; }

void Reset() { state = Machine{}; }

const std::vector<std::string>& Trace() { return state.trace; }

void WriteTrace(const std::string& file) {
  std::ofstream out(platform::common::Utf8Path(file), std::ios::binary);
  for (const std::string& line : state.trace) out << line << "\n";
  if (!out) std::cerr << "Cannot write " << file << "\n";
}

Time Now() { return state.now; }

}  // namespace machine
}  // namespace platform
