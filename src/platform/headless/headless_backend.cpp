#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>

#include "platform/common/game_files.h"
#include "platform/common/png_file.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_script.h"
#include "platform/platform.h"

namespace platform {
namespace {

using headless::kUnitsPerSecond;

constexpr std::int64_t kFrameUnits = kUnitsPerSecond / 35;
constexpr std::int64_t kRetraceUnits = kUnitsPerSecond / 70;
constexpr std::int64_t kToneUnits = kUnitsPerSecond / 400;
constexpr std::int64_t kBusyPassUnits = kUnitsPerSecond / 700'000;
constexpr std::int64_t kDayUnits = 86'400 * kUnitsPerSecond;
// The timer ticks 1,193,180 / 65,536 times a second.
constexpr std::int64_t kTickRate = 1'193'180;
constexpr std::int64_t kTickDivisor = 65'536;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

struct Snap {
  std::int64_t time;
  std::string file;
  std::optional<std::vector<std::uint8_t>> rgb;
};

struct Machine {
  Surface video{};
  common::DacLevels dac{};
  std::vector<headless::ScriptKey> keys;
  std::size_t nextKey = 0;
  std::int64_t now = 0;
  std::int64_t until = 0;
  std::int64_t clockStart = 0;  // the clock's reading at time 0, in units since midnight
  std::optional<std::int64_t> lastFrame;
  std::int64_t toneEnd = 0;
  long frames = 0;
  std::vector<Snap> snaps;
  std::vector<std::string> trace;
};

Machine machine;

std::int64_t Units(double seconds) {
  if (!(seconds > 0)) return 0;
  if (seconds > 1e9) return kNever / 2;
  return std::llround(seconds * kUnitsPerSecond);
}

std::string FormatTime(std::int64_t units) {
  const std::int64_t tenThousandths = (units + kUnitsPerSecond / 20'000) / (kUnitsPerSecond / 10'000);
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%04lld", static_cast<long long>(tenThousandths / 10'000),
                static_cast<long long>(tenThousandths % 10'000));
  return text;
}

void Record(const std::string& event) { machine.trace.push_back(FormatTime(machine.now) + " " + event); }

// The display is on view now: every snapshot whose time has come takes it.
void Shown() {
  for (Snap& snap : machine.snaps) {
    if (!snap.rgb && snap.time <= machine.now) snap.rgb = common::DisplayRgb(machine.video, machine.dac);
  }
}

// Waits until time t; a wait past the run's end stops the program there.
void AdvanceTo(std::int64_t t) {
  if (t > machine.until) {
    machine.now = std::max(machine.now, machine.until);
    Shown();
    Record("exit 3");
    throw ProgramEnd{3};
  }
  machine.now = std::max(machine.now, t);
}

std::string TakeKey() {
  std::string key = machine.keys[machine.nextKey++].key;
  std::string hex = "key ";
  for (unsigned char c : key) {
    static const char digits[] = "0123456789abcdef";
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  Record(hex);
  return key;
}

std::int64_t NextKeyTime() { return machine.nextKey < machine.keys.size() ? machine.keys[machine.nextKey].time : kNever; }

std::int64_t DayUnits() { return (machine.clockStart + machine.now) % kDayUnits; }

std::int64_t TickAt(std::int64_t dayUnits) { return dayUnits * kTickRate / (kTickDivisor * kUnitsPerSecond); }

// The first moment of the day at which the tick count reaches tick.
std::int64_t TickStart(std::int64_t tick) {
  const std::int64_t scaled = tick * kTickDivisor * kUnitsPerSecond;
  return (scaled + kTickRate - 1) / kTickRate;
}

float TickReading(std::int64_t tick) {
  return static_cast<float>(static_cast<double>(tick) * kTickDivisor / kTickRate);
}

void WriteSnaps(const std::string& snapExit) {
  for (const Snap& snap : machine.snaps) {
    if (snap.rgb && !common::WritePng(snap.file, kScreenWidth, kScreenHeight, *snap.rgb)) {
      std::cerr << "Cannot write " << snap.file << "\n";
    }
  }
  if (!snapExit.empty() &&
      !common::WritePng(snapExit, kScreenWidth, kScreenHeight, common::DisplayRgb(machine.video, machine.dac))) {
    std::cerr << "Cannot write " << snapExit << "\n";
  }
}

void WriteTrace(const std::string& file) {
  std::ofstream out(file, std::ios::binary);
  for (const std::string& line : machine.trace) out << line << "\n";
  if (!out) std::cerr << "Cannot write " << file << "\n";
}

}  // namespace

Surface& VideoMemory() { return machine.video; }

void WriteDac(int index, int red, int green, int blue) {
  machine.dac[index & 255] = {static_cast<std::uint8_t>(red & 63), static_cast<std::uint8_t>(green & 63),
                              static_cast<std::uint8_t>(blue & 63)};
}

void ReadDac(int index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
  const auto& entry = machine.dac[index & 255];
  red = entry[0];
  green = entry[1];
  blue = entry[2];
}

void ShowFrame() {
  if (machine.lastFrame) AdvanceTo(*machine.lastFrame + kFrameUnits);
  machine.lastFrame = machine.now;
  Record("frame " + std::to_string(++machine.frames));
  Shown();
}

void WaitRetrace() {
  AdvanceTo((machine.now / kRetraceUnits + 1) * kRetraceUnits);
  Shown();
}

void BusyWait(long passes) {
  if (passes > 0) AdvanceTo(machine.now + std::min<std::int64_t>(passes, kNever / 2 / kBusyPassUnits) * kBusyPassUnits);
}

std::string PollKey() { return NextKeyTime() <= machine.now ? TakeKey() : std::string(); }

std::string WaitKey() {
  Shown();
  AdvanceTo(NextKeyTime());
  Shown();
  return TakeKey();
}

void WaitSecondsOrKey(double seconds) {
  Shown();
  const std::int64_t start = machine.now;
  const std::int64_t end = start + Units(seconds);
  std::int64_t keyTime = kNever;
  for (std::size_t i = machine.nextKey; i < machine.keys.size(); ++i) {
    if (machine.keys[i].time > start) {
      keyTime = machine.keys[i].time;
      break;
    }
  }
  AdvanceTo(std::min(end, keyTime));
  Shown();
}

float ClockSeconds() { return TickReading(TickAt(DayUnits())); }

void WaitForClock(float target) {
  Shown();
  const std::int64_t day = DayUnits();
  const std::int64_t startTick = TickAt(day);
  if (TickReading(startTick) < target) {
    const std::int64_t lastTick = TickAt(kDayUnits - 1);
    std::int64_t tick = startTick + 1;
    if (target > 0) {
      const double guess = std::floor(static_cast<double>(target) * kTickRate / kTickDivisor) - 1;
      tick = std::max(tick, static_cast<std::int64_t>(std::min(guess, static_cast<double>(lastTick + 1))));
    }
    while (tick <= lastTick && TickReading(tick) < target) ++tick;
    // Past the day's last tick the clock wraps to midnight, which also ends the wait.
    const std::int64_t wakeDay = tick <= lastTick ? TickStart(tick) : kDayUnits;
    AdvanceTo(machine.now + (wakeDay - day));
  }
  Shown();
}

void QueueTone(int hertz, int soundingUnits, int silentUnits) {
  Record("tone " + std::to_string(hertz) + " " + std::to_string(soundingUnits) + " " + std::to_string(silentUnits));
  const std::int64_t units = std::max(0, soundingUnits) + static_cast<std::int64_t>(std::max(0, silentUnits));
  machine.toneEnd = std::max(machine.now, machine.toneEnd) + units * kToneUnits;
}

void WaitTonesPlayed() {
  Shown();
  AdvanceTo(machine.toneEnd);
  Shown();
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& dosPath, std::size_t maxBytes) {
  Record("read " + common::DiskPath(dosPath));
  return common::ReadGameFile(dosPath, maxBytes);
}

bool WriteFile(const std::string& dosPath, const std::vector<std::uint8_t>& bytes) {
  Record("write " + common::DiskPath(dosPath));
  return common::WriteGameFile(dosPath, bytes);
}

bool OverwriteFile(const std::string& dosPath, const std::vector<std::uint8_t>& bytes) {
  Record("write " + common::DiskPath(dosPath));
  return common::OverwriteGameFile(dosPath, bytes);
}

bool CopyFile(const std::string& fromDosPath, const std::string& toDosPath) {
  Record("copy " + common::DiskPath(fromDosPath) + " " + common::DiskPath(toDosPath));
  return common::CopyGameFile(fromDosPath, toDosPath);
}

void RunProgram(const std::string& program) {
  const std::string status = common::RunGameProgram(program);
  Record("run " + common::DiskPath(program) + " " + status);
}

void FatalExit(const std::string& message) {
  std::cerr << message << "\n";
  Record("fatal " + message);
  Shown();
  if (NextKeyTime() != kNever) {
    AdvanceTo(NextKeyTime());
    Shown();
    TakeKey();
  }
  Record("exit 1");
  throw ProgramEnd{1};
}

void Exit(int status) {
  Record("exit " + std::to_string(status));
  throw ProgramEnd{status};
}

namespace headless {

int Run(const Options& options, const std::function<void()>& body) {
  machine = Machine{};
  common::SetGameDir(options.dir);
  common::RemoveStaleTemporaries("setup.dat");
  machine.until = Units(options.until);
  machine.clockStart = (Units(std::fmod(options.clock, 86'400.0) + 86'400.0)) % kDayUnits;
  for (const auto& [time, file] : options.snaps) machine.snaps.push_back({Units(time), file, std::nullopt});
  std::string error;
  if (!ParseScriptKeys(options.script, machine.keys, error)) {
    std::cerr << error << "\n";
    return 2;
  }
  int status = 0;
  try {
    body();
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  WriteSnaps(options.snapExit);
  if (!options.traceFile.empty()) WriteTrace(options.traceFile);
  return status;
}

const std::vector<std::string>& Trace() { return machine.trace; }

double Now() { return static_cast<double>(machine.now) / kUnitsPerSecond; }

}  // namespace headless
}  // namespace platform
