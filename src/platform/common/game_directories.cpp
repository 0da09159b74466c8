/*
 * Decides which directory supplies the game's data and which receives its own files, then makes
 * the second ready. FindGameDirectories gathers the facts and ResolveGameDirectories picks from
 * them; the file tests come in as functions, so the choice itself touches no disk. PrepareUserDir
 * works on the chosen pair, and SetupOnHand reads the options from the same pair without writing
 * anything.
 */
#include "platform/common/game_directories.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/common/file_system.h"
#include "platform/common/game_files.h"
#include "platform/common/whole_file.h"

namespace platform::common {

namespace fs = std::filesystem;

GameDirectories ResolveGameDirectories(const DirectoryFacts& facts) {
  // An explicit directory wins without any test of what it holds.
  if (!facts.dirOption.empty()) return {facts.dirOption, facts.dirOption};
  if (facts.holdsWritableSetup(facts.executableDir)) return {facts.executableDir, facts.executableDir};
  // The installed directory counts only if the data is really there; otherwise the executable's
  // directory is used unchecked.
  const std::string data =
      !facts.installedDataDir.empty() && facts.holdsGameData(facts.installedDataDir) ? facts.installedDataDir
                                                                                       : facts.executableDir;
  // Asked only after the two earlier returns, because the call may create the directory.
  const std::string user = facts.userDir();
  // Without a user directory, both roles fall to the data directory.
  return {data, user.empty() ? data : user};
}

bool HoldsWritableSetup(const std::string& dir) {
  const std::string setup = dir + "/setup.dat";
  // Filled by UserFilesWritable but dropped here: a refusal only means that this is no portable
  // copy.
  std::string error;
  // Tried, not asked: on Windows the access check sees only the read-only mark, never the folder's rights.
  return KindAt(setup) == FileKind::Regular && WritableFile(setup) && UserFilesWritable(dir, error);
}

// The palette every picture starts from stands for the whole data set.
bool HoldsGameData(const std::string& dir) {
  std::error_code error;
  // The error_code form answers false on failure instead of throwing.
  return fs::is_regular_file(Utf8Path(dir + "/data/standard.pal"), error);
}

bool PrepareUserDir(const GameDirectories& dirs, std::string& error) {
  // create_directories also makes missing parents, so this creates the user directory itself;
  // folders that already exist are no failure.
  std::error_code failure;
  // The scratch pictures include pcx/tmpfight.pcx.
  fs::create_directories(Utf8Path(dirs.user) / "pcx", failure);
  if (failure) {
    error = "Cannot make " + dirs.user + "/pcx: " + failure.message();
    return false;
  }
  const std::string setup = dirs.user + "/setup.dat";
  // Only a missing name is filled from the shipped file, so existing options are not overwritten
  // on later starts.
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
  // A missing setup.dat passes, since the probe below needs only the folder, and so does a link.
  if (kind == FileKind::Directory || kind == FileKind::Other) {
    error = setup + " is not a file";
    return false;
  }
  // A file is really created beside setup.dat, which tests the folder's rights as a later
  // replacement needs them.
  std::FILE* probe = CreateTemporary(setup);
  if (probe == nullptr) {
    error = "Cannot write in " + dir + ": " + std::strerror(errno);
    return false;
  }
  std::fclose(probe);
  // The probe is found again by rebuilding its name from the target and this process's number, so
  // TemporaryPath and CreateTemporary must agree on it.
  RemoveName(TemporaryPath(setup, ProcessId()));
  return true;
}

std::optional<std::vector<std::uint8_t>> SetupOnHand(const GameDirectories& dirs) {
  std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(dirs.user + "/setup.dat", kMaxSetupBytes);
  // A user file over the limit is treated like an unreadable one and gives way to the shipped
  // file; the next check holds that one to the same limit.
  if (!bytes || bytes->size() > kMaxSetupBytes) bytes = ReadWholeFile(dirs.data + "/setup.dat", kMaxSetupBytes);
  if (bytes && bytes->size() > kMaxSetupBytes) bytes.reset();
  return bytes;
}

std::string OptionsNotKeptNotice(const std::string& reason) {
  return reason + ": the options will not be kept";
}

std::string OptionsNotKeptClosing() { return "The options were not saved: there was no writable directory for them"; }

namespace {

std::string Utf8Name(const fs::path& path) {
  // u8string gives UTF-8 on each system but in char8_t, so the bytes are copied into an ordinary
  // string.
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace

std::string ExecutableDir() {
#ifdef _WIN32
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A length equal to the buffer size means that the path was cut off, so it is rejected like a
  // failure.
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  return Utf8Name(fs::path(path).parent_path());
#else
  std::error_code error;
  // Linux offers the running program as this link; where it cannot be read, the result is empty.
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : Utf8Name(executable.parent_path());
#endif
}

std::string UserDataDir() {
#ifdef _WIN32
  const wchar_t* appData = _wgetenv(L"APPDATA");
  return appData != nullptr && appData[0] != L'\0' ? Utf8Name(fs::path(appData) / "gravlok") : std::string();
#else
  // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return std::string(dataHome) + "/gravlok";
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] != '\0' ? std::string(home) + "/.local/share/gravlok" : std::string();
#endif
}

GameDirectories FindGameDirectories(const std::string& dirOption, const std::string& dataFromBin) {
  const std::string executableDir = ExecutableDir();
  // With /opt/bin and "../share" the installed data is sought in /opt/bin/../share. If the
  // program's place is unknown, "." stands in and the installed path stays empty, which skips that
  // test.
  return ResolveGameDirectories({executableDir.empty() ? "." : executableDir, dirOption,
                                 executableDir.empty() ? "" : executableDir + "/" + dataFromBin, HoldsWritableSetup,
                                 HoldsGameData, UserDataDir});
}

}  // namespace platform::common
