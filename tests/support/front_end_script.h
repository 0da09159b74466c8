#pragma once
// Scripts for the front-end tests: the menu's first frame time and keys typed
// one after another, far enough apart that each lands in its own menu frame.

#include <algorithm>
#include <string>
#include <vector>

#include "support/game_fixture.h"

// The time of the main menu's first frame after its fade-in, when it starts
// taking keys, in a run without keys.
inline double MenuStartTime() {
  static const double start = [] {
    const GameRun run = RunGame("", 20.0);
    for (const std::string& line : run.trace) {
      if (line.size() > 8 && line.compare(line.size() - 8, 8, " frame 2") == 0) return TraceTime(line);
    }
    return 20.0;
  }();
  return start;
}

// One script line per key, the first at start, then every gap seconds.
inline std::string TypeKeys(double start, const std::vector<std::string>& keys, double gap = 0.2) {
  std::string script;
  double time = start;
  for (const std::string& key : keys) {
    script += std::to_string(time) + " " + key + "\n";
    time += gap;
  }
  return script;
}

// The time a run's keys end: start plus one gap per key.
inline double AfterKeys(double start, const std::vector<std::string>& keys, double gap = 0.2) {
  return start + gap * static_cast<double>(keys.size());
}

inline int CountEvents(const std::vector<std::string>& trace, const std::string& event, const std::string& args) {
  const std::vector<std::string> found = TraceEvents(trace, event);
  return static_cast<int>(std::count(found.begin(), found.end(), args));
}
