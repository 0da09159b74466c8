#include "platform/common/game_directories.h"

#include <cstdio>
#include <filesystem>

#include "platform/common/game_files.h"
#include "platform/common/system_calls.h"
#include "platform/common/whole_file.h"

namespace platform::common {

namespace fs = std::filesystem;

GameDirectories ResolveGameDirectories(const DirectoryFacts& facts) {
  if (!facts.dirOption.empty()) return {facts.dirOption, facts.dirOption};
  if (facts.holdsWritableSetup(facts.executableDir)) return {facts.executableDir, facts.executableDir};
  const std::string data =
      !facts.installedDataDir.empty() && facts.holdsGameData(facts.installedDataDir) ? facts.installedDataDir
                                                                                       : facts.executableDir;
  const std::string user = facts.userDir();
  return {data, user.empty() ? data : user};
}

bool HoldsWritableSetup(const std::string& dir) {
  const std::string setup = dir + "/setup.dat";
  std::error_code error;
  if (!fs::is_regular_file(Utf8Path(setup), error)) return false;
  // Tried, not asked: on Windows the access check sees only the read-only mark, never the folder's rights.
  if (!WritableFile(setup)) return false;
  const std::string probe = TemporaryPath(setup, ProcessId());
  std::FILE* created = OpenFile(probe, "wb");
  if (created == nullptr) return false;
  std::fclose(created);
  fs::remove(Utf8Path(probe), error);
  return true;
}

// The palette every picture starts from stands for the whole data set.
bool HoldsGameData(const std::string& dir) {
  std::error_code error;
  return fs::is_regular_file(Utf8Path(dir + "/data/standard.pal"), error);
}

bool PrepareUserDir(const GameDirectories& dirs, std::string& error) {
  std::error_code failure;
  // The scratch pictures include pcx/tmpfight.pcx.
  fs::create_directories(Utf8Path(dirs.user) / "pcx", failure);
  if (failure) {
    error = "Cannot make " + dirs.user + "/pcx: " + failure.message();
    return false;
  }
  const std::string setup = dirs.user + "/setup.dat";
  if (fs::exists(Utf8Path(setup), failure)) return true;
  const std::string shipped = dirs.data + "/setup.dat";
  const auto bytes = ReadWholeFile(shipped, kMaxSetupBytes);
  if (!bytes) {
    error = "Cannot read " + shipped;
    return false;
  }
  if (!ReplaceWholeFile(setup, *bytes)) {
    error = "Cannot write " + setup;
    return false;
  }
  return true;
}

}  // namespace platform::common
