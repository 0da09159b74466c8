#include <fstream>
#include <iostream>

#include "platform/common/game_files.h"
#include "platform/common/key_script.h"
#include "platform/common/machine.h"
#include "platform/headless/headless.h"
#include "platform/headless/realtime_pacer.h"

namespace platform::headless {
namespace {

void WriteTrace(const std::string& file) {
  std::ofstream out(file, std::ios::binary);
  for (const std::string& line : machine::Trace()) out << line << "\n";
  if (!out) std::cerr << "Cannot write " << file << "\n";
}

}  // namespace

int Run(const Options& options, const std::function<void()>& body) {
  common::SetGameDir(options.dir);
  machine::Options run;
  run.clock = options.clock;
  run.until = machine::Units(options.until);
  run.trace = true;
  run.snaps = options.snaps;
  run.snapExit = options.snapExit;
  run.recordFile = options.recordFile;
  if (options.replay) common::ApplyReplay(*options.replay, run);
  std::vector<machine::TimedKey> keys;
  std::string error;
  if (!common::ParseScriptKeys(options.replay ? options.replay->text : options.script, keys, error)) {
    std::cerr << error << "\n";
    machine::Reset();
    return 2;
  }
  common::ScriptKeys source(std::move(keys));
  machine::Parts parts;
  parts.keys = &source;
  RealtimePacer pacer;
  if (options.realtime) parts.pacer = &pacer;
  if (options.adapt) options.adapt(run, parts);
  const int status = machine::Run(run, parts, body);
  if (!options.traceFile.empty()) WriteTrace(options.traceFile);
  return status;
}

bool ParseScript(const std::string& text, std::string& error) {
  std::vector<machine::TimedKey> keys;
  return common::ParseScriptKeys(text, keys, error);
}

const std::vector<std::string>& Trace() { return machine::Trace(); }

double Now() { return machine::Seconds(machine::Now()); }

}  // namespace platform::headless
