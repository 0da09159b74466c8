/*
 * Maps the game's backslash paths to files on disk and reads, writes or runs them there.
 * SetGameDirs sets the two roots that the path lookups share, so it has to run before the first
 * access; until then both are the current directory. Each read or write passes through
 * GameFilePath, which sends setup.dat and the scratch files to the user root and everything else
 * to the data root.
 */
#include "platform/common/game_files.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>

#include "platform/common/file_system.h"
#include "platform/common/whole_file.h"

namespace platform::common {
namespace {

std::string dataDir = ".";
std::string userDir = ".";

// The settings and the scratch pictures: the files the game writes.
bool InUserDir(const std::string& diskPath) { return diskPath == "setup.dat" || IsScratchFile(diskPath); }

// The process whose temporary the name is, when it is one of the target's.
std::optional<long> TemporaryOwner(const std::string& name, const std::string& targetName) {
  const std::string prefix = targetName + kTemporaryMark;
  // The name must be longer than the prefix, which also guarantees that the first digit below can
  // be read.
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  long pid = 0;
  const char* digits = name.data() + prefix.size();
  const char* end = name.data() + name.size();
  const auto [stop, error] = std::from_chars(digits, end, pid);
  // The whole rest must be a positive decimal number: "123" gives 123, while "12a" stops early and
  // "-5" fails the digit test.
  if (error != std::errc() || stop != end || *digits < '0' || *digits > '9' || pid <= 0) return std::nullopt;
  return pid;
}

}  // namespace

void SetGameDir(const std::string& dir) { SetGameDirs(dir, dir); }

void SetGameDirs(const std::string& data, const std::string& user) {
  // An empty root would turn "/" plus a name into a path from the file system's root, so it
  // becomes the current directory.
  dataDir = data.empty() ? "." : data;
  userDir = user.empty() ? "." : user;
}

const std::string& DataDir() { return dataDir; }

const std::string& UserDir() { return userDir; }

std::string DiskPath(const std::string& dosPath) {
  std::string path = dosPath;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

bool IsScratchFile(const std::string& diskPath) {
  for (const char* scratch : kScratchFiles) {
    if (diskPath == scratch) return true;
  }
  return false;
}

std::string GameFilePath(const std::string& dosPath) {
  // Converted first, because the user-file test compares names with forward slashes.
  const std::string diskPath = DiskPath(dosPath);
  return (InUserDir(diskPath) ? userDir : dataDir) + "/" + diskPath;
}

std::optional<std::vector<std::uint8_t>> ReadGameFile(const std::string& dosPath, std::size_t maxBytes) {
  return ReadWholeFile(GameFilePath(dosPath), maxBytes);
}

bool WriteGameFile(const std::string& dosPath, const std::vector<std::uint8_t>& bytes) {
  return ReplaceWholeFile(GameFilePath(dosPath), bytes);
}

void RemoveStaleTemporaries(const std::string& path) {
  const std::filesystem::path target = Utf8Path(path);
  const std::u8string targetUtf8 = target.filename().u8string();
  const std::string targetName(targetUtf8.begin(), targetUtf8.end());
  // Cuts the file name off but keeps the separator: "save/setup.dat" leaves "save/", so a found
  // name can be appended directly.
  const std::string folder = path.substr(0, path.size() - targetName.size());
  std::error_code error;
  // If the folder cannot be opened, the error_code form gives an empty range and nothing is
  // removed.
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), error)) {
    const std::u8string found = entry.path().filename().u8string();
    const std::string name(found.begin(), found.end());
    // Names that do not fit this target's pattern give no owner and are left alone, as are
    // temporaries of other processes still running.
    const std::optional<long> owner = TemporaryOwner(name, targetName);
    // This process writes nothing before it has started: a temporary under its
    // number is an earlier process's.
    if (owner && (*owner == ProcessId() || !ProcessRuns(*owner))) RemoveName(folder + name);
  }
}

std::string RunGameProgram(const std::string& dosPath) {
  const std::string program = DiskPath(dosPath);
  // Programs start in the data directory, not the user's, and this call returns only after they
  // end.
  const ProgramRun run = RunProgramIn(dataDir, program);
  // A missing program is a game without one; only other failures say why.
  if (!run.started && !run.missing) std::cerr << "Cannot start " << program << ": " << run.failure << "\n";
  // The caller gets the exit status as decimal text, such as "0", and "missing" for any failed
  // start, whatever its cause.
  return run.started ? std::to_string(run.status) : "missing";
}

}  // namespace platform::common
