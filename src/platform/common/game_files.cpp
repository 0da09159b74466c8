#include "platform/common/game_files.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string_view>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::common {
namespace {

std::string gameDir = ".";

// A copy passes through memory; the game copies pictures of 64 KiB at most.
constexpr std::size_t kMaxCopyBytes = std::size_t{16} << 20;

std::string FullPath(const std::string& dosPath) { return gameDir + "/" + DiskPath(dosPath); }

// The temporary a write of the target makes: "setup.dat.tmp1234" for process 1234.
constexpr std::string_view kTemporaryMark = ".tmp";

std::string TemporaryPath(const std::string& target, pid_t pid) {
  return target + std::string(kTemporaryMark) + std::to_string(pid);
}

// The process whose temporary the name is, when it is one of the target's.
std::optional<pid_t> TemporaryOwner(const std::string& name, const std::string& targetName) {
  const std::string prefix = targetName + std::string(kTemporaryMark);
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  pid_t pid = 0;
  const char* digits = name.data() + prefix.size();
  const char* end = name.data() + name.size();
  const auto [stop, error] = std::from_chars(digits, end, pid);
  if (error != std::errc() || stop != end || *digits < '0' || *digits > '9' || pid <= 0) return std::nullopt;
  return pid;
}

bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

void SetGameDir(const std::string& dir) { gameDir = dir.empty() ? "." : dir; }

const std::string& GameDir() { return gameDir; }

std::string DiskPath(const std::string& dosPath) {
  std::string path = dosPath;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::optional<std::vector<std::uint8_t>> ReadGameFile(const std::string& dosPath, std::size_t maxBytes) {
  const std::string path = FullPath(dosPath);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  const std::uintmax_t wanted = std::min<std::uintmax_t>(size, std::uintmax_t{maxBytes} + 1);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(wanted));
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

bool WriteGameFile(const std::string& dosPath, const std::vector<std::uint8_t>& bytes) {
  const std::string target = FullPath(dosPath);
  const std::string temporary = TemporaryPath(target, ::getpid());
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  bool complete = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  complete = std::fflush(file) == 0 && complete;
  complete = std::fclose(file) == 0 && complete;
  if (!complete || std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool OverwriteGameFile(const std::string& dosPath, const std::vector<std::uint8_t>& bytes) {
  // No O_TRUNC and no rename: either makes ext4 flush the data to disk at once.
  const int file = ::open(FullPath(dosPath).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (file < 0) return false;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t got = ::write(file, bytes.data() + written, bytes.size() - written);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    written += static_cast<std::size_t>(got);
  }
  bool complete = written == bytes.size() && ::ftruncate(file, static_cast<off_t>(bytes.size())) == 0;
  complete = ::close(file) == 0 && complete;
  return complete;
}

bool CopyGameFile(const std::string& fromDosPath, const std::string& toDosPath) {
  std::optional<std::vector<std::uint8_t>> bytes = ReadGameFile(fromDosPath, kMaxCopyBytes);
  return bytes && bytes->size() <= kMaxCopyBytes && WriteGameFile(toDosPath, *bytes);
}

void RemoveStaleTemporaries(const std::string& dosPath) {
  const std::filesystem::path target = FullPath(dosPath);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), error)) {
    const std::optional<pid_t> owner = TemporaryOwner(entry.path().filename().string(), target.filename().string());
    // This process writes nothing before it has started: a temporary under its
    // number is an earlier process's.
    if (owner && (*owner == ::getpid() || !ProcessRuns(*owner))) std::filesystem::remove(entry.path(), error);
  }
}

std::string RunGameProgram(const std::string& dosPath) {
  const std::string program = DiskPath(dosPath);
  const std::string path = "./" + program;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, gameDir.c_str());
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

}  // namespace platform::common
