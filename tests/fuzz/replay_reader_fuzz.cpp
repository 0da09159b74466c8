// Any text as a replay file: the reader refuses it with a message or accepts a
// replay whose every part is in range, never faulting on the way.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/common/game_files.h"
#include "platform/common/key_script.h"
#include "platform/common/replay.h"

// An empty data directory gives every run the same data hash, the one the seeds carry.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "gravlok-fuzz-no-data";
  std::filesystem::create_directories(empty);
  platform::common::SetGameDir(empty.string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  platform::common::Replay replay;
  std::string error;
  if (!platform::common::ReadReplay(text, replay, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (!(replay.clock >= 0 && replay.clock < 86'400)) std::abort();
  if (replay.setup && replay.setup->size() > platform::common::kMaxSetupBytes) std::abort();
  for (const auto& [frame, hash] : replay.checks.checks) {
    if (frame <= 0) std::abort();
  }
  if (replay.checks.end && replay.checks.end->first < 0) std::abort();
  platform::machine::Options options;
  platform::common::ApplyReplay(replay, options);
  return 0;
}
