#pragma once
// The headless backend: no window, no sound device, virtual time, scripted
// keys and a record of what happened. Tests and gravlok-headless drive it.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/replay.h"

namespace platform::headless {

struct Options {
  std::string dir = ".";       // game directory: the data and the user's files
  std::string dataDir;         // the data alone, when not in dir
  std::string userDir;         // the user's files alone, when not in dir
  std::string script;          // script text (not a file name): "TIME KEY [KEY ...]" lines
  double clock = 36000.0;      // clock reading at program start, seconds since midnight
  double until = 600.0;        // virtual time at which a run still going is stopped (status 3)
  std::string traceFile;       // where to write the trace when the run ends; empty: nowhere
  std::vector<std::pair<double, std::string>> snaps;  // PNG of the display at time T
  std::string snapExit;        // PNG of the display when the run ends
  std::string recordFile;      // where to write a replay file of the run
  std::optional<common::Replay> replay;  // a replay to play instead of script and clock
  bool realtime = false;                 // hold virtual time to the wall clock
  std::string wallTraceFile;             // the trace with each line's wall-clock time, as it happens
  bool holdUserFiles = false;            // the user's directory cannot be written: setup.dat is played from memory
  // Changes the run just before it starts, as an online session does.
  std::function<void(machine::Options&, machine::Parts&)> adapt;
};

// Runs body on a fresh headless machine; returns the program's exit status
// (0 when body returns, the status of platform::Exit, 1 after a fatal error,
// 3 when --until stopped it, 4 when a replay fell out of step).
int Run(const Options& options, const std::function<void()>& body);

// Sets the data and user directories of the options (--dir, --data, --user);
// replays and online sessions read the data before the run starts.
void UseDirectories(const Options& options);

// Parses a script; false with a message for a bad line.
bool ParseScript(const std::string& text, std::string& error);

// What the last (or current) run recorded: "TIME EVENT ARGS" lines.
const std::vector<std::string>& Trace();
// Virtual seconds since the run began.
double Now();

}  // namespace platform::headless
