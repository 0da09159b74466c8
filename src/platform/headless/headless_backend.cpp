/*
 * Turns the headless options into a run of the shared machine and passes its trace and virtual
 * time back out. Run sets the directories first, fills the machine's options, parses the keys and
 * attaches a key source and an optional pacer before it starts the body. The trace file is written
 * once the run has returned.
 */
#include <iostream>

#include "platform/common/game_directories.h"
#include "platform/common/game_files.h"
#include "platform/common/key_script.h"
#include "platform/common/machine.h"
#include "platform/headless/headless.h"
#include "platform/headless/realtime_pacer.h"

namespace platform::headless {

void UseDirectories(const Options& options) {
  common::SetGameDirs(options.dataDir.empty() ? options.dir : options.dataDir,
                      options.userDir.empty() ? options.dir : options.userDir);
}

int Run(const Options& options, const std::function<void()>& body) {
  UseDirectories(options);
  machine::Options run;
  run.clock = options.clock;
  run.until = machine::Units(options.until);
  run.trace = true;
  run.wallTraceFile = options.wallTraceFile;
  run.snaps = options.snaps;
  run.snapExit = options.snapExit;
  run.recordFile = options.recordFile;
  if (options.holdUserFiles) {
    run.holdSetup = true;
    run.setup = common::SetupOnHand({common::DataDir(), common::UserDir()});
  }
  if (options.replay) common::ApplyReplay(*options.replay, run);
  std::vector<machine::TimedKey> keys;
  std::string error;
  // A replay's own text takes the script's place. A bad line ends here with status 2, before body
  // is called.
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
  // Comes last, so it sees the finished options and can replace the keys or the pacer. parts holds
  // plain pointers to locals, which live until machine::Run has returned.
  if (options.adapt) options.adapt(run, parts);
  const int status = machine::Run(run, parts, body);
  if (!options.traceFile.empty()) machine::WriteTrace(options.traceFile);
  return status;
}

bool ParseScript(const std::string& text, std::string& error) {
  std::vector<machine::TimedKey> keys;
  return common::ParseScriptKeys(text, keys, error);
}

const std::vector<std::string>& Trace() { return machine::Trace(); }

double Now() { return machine::Seconds(machine::Now()); }

}  // namespace platform::headless
