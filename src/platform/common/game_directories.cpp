#include "platform/common/game_directories.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "platform/common/file_system.h"
#include "platform/common/game_files.h"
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
  return fs::is_regular_file(setup, error) && ::access(setup.c_str(), W_OK) == 0;
}

// The palette every picture starts from stands for the whole data set.
bool HoldsGameData(const std::string& dir) {
  std::error_code error;
  return fs::is_regular_file(dir + "/data/standard.pal", error);
}

bool PrepareUserDir(const GameDirectories& dirs, std::string& error) {
  std::error_code failure;
  // The scratch pictures include pcx/tmpfight.pcx.
  fs::create_directories(fs::path(dirs.user) / "pcx", failure);
  if (failure) {
    error = "Cannot make " + dirs.user + "/pcx: " + failure.message();
    return false;
  }
  const std::string setup = dirs.user + "/setup.dat";
  if (KindAt(setup) == FileKind::Missing) {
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
  }
  return UserFilesWritable(dirs.user, error);
}

bool UserFilesWritable(const std::string& dir, std::string& error) {
  const std::string setup = dir + "/setup.dat";
  const FileKind kind = KindAt(setup);
  if (kind == FileKind::Directory || kind == FileKind::Other) {
    error = setup + " is not a file";
    return false;
  }
  std::FILE* probe = CreateTemporary(setup);
  if (probe == nullptr) {
    error = "Cannot write in " + dir + ": " + std::strerror(errno);
    return false;
  }
  std::fclose(probe);
  RemoveName(TemporaryPath(setup, ProcessId()));
  return true;
}

std::optional<std::vector<std::uint8_t>> SetupOnHand(const GameDirectories& dirs) {
  std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(dirs.user + "/setup.dat", kMaxSetupBytes);
  if (!bytes || bytes->size() > kMaxSetupBytes) bytes = ReadWholeFile(dirs.data + "/setup.dat", kMaxSetupBytes);
  if (bytes && bytes->size() > kMaxSetupBytes) bytes.reset();
  return bytes;
}

std::string OptionsNotKeptNotice(const std::string& reason) {
  return reason + ": the options will not be kept";
}

std::string OptionsNotKeptClosing() { return "The options were not saved: there was no writable directory for them"; }

}  // namespace platform::common
