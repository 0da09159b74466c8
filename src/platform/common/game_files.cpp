#include "platform/common/game_files.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <optional>
#include <cstring>
#include <iostream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/common/file_system.h"
#include "platform/common/whole_file.h"

extern char** environ;

namespace platform::common {
namespace {

std::string dataDir = ".";
std::string userDir = ".";

// The settings and the scratch pictures: the files the game writes.
bool InUserDir(const std::string& diskPath) { return diskPath == "setup.dat" || IsScratchFile(diskPath); }

// The process whose temporary the name is, when it is one of the target's.
std::optional<long> TemporaryOwner(const std::string& name, const std::string& targetName) {
  const std::string prefix = targetName + kTemporaryMark;
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  long pid = 0;
  const char* digits = name.data() + prefix.size();
  const char* end = name.data() + name.size();
  const auto [stop, error] = std::from_chars(digits, end, pid);
  if (error != std::errc() || stop != end || *digits < '0' || *digits > '9' || pid <= 0) return std::nullopt;
  return pid;
}

}  // namespace

void SetGameDir(const std::string& dir) { SetGameDirs(dir, dir); }

void SetGameDirs(const std::string& data, const std::string& user) {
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
  const std::filesystem::path target = path;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), error)) {
    const std::optional<long> owner = TemporaryOwner(entry.path().filename().string(), target.filename().string());
    // This process writes nothing before it has started: a temporary under its
    // number is an earlier process's.
    if (owner && (*owner == ProcessId() || !ProcessRuns(*owner))) RemoveName(entry.path().string());
  }
}

#ifdef __EMSCRIPTEN__
// A page starts no programs of its own: the game goes on as without one.
std::string RunGameProgram(const std::string&) { return "missing"; }
#else
std::string RunGameProgram(const std::string& dosPath) {
  const std::string program = DiskPath(dosPath);
  const std::string path = "./" + program;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dataDir.c_str());
  std::vector<char> name(program.begin(), program.end());
  name.push_back('\0');
  char* argv[] = {name.data(), nullptr};
  pid_t pid = 0;
  const int failure = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) {
    // A missing program is a game without one; only other failures say why.
    if (failure != ENOENT) std::cerr << "Cannot start " << program << ": " << std::strerror(failure) << "\n";
    return "missing";
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return "missing";
  }
  if (WIFEXITED(status)) return std::to_string(WEXITSTATUS(status));
  return std::to_string(128 + WTERMSIG(status));
}
#endif

}  // namespace platform::common
