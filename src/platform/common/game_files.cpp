#include "platform/common/game_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::common {
namespace {

std::string gameDir = ".";

std::string FullPath(const std::string& dosPath) { return gameDir + "/" + DiskPath(dosPath); }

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

std::optional<std::vector<std::uint8_t>> ReadGameFile(const std::string& dosPath) {
  const std::string path = FullPath(dosPath);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

bool WriteGameFile(const std::string& dosPath, const std::vector<std::uint8_t>& bytes) {
  const std::string target = FullPath(dosPath);
  const std::string temporary = target + ".tmp" + std::to_string(::getpid());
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

bool IsScratchFile(const std::string& diskPath) {
  return diskPath == "tempsave.pcx" || diskPath == "tmpfight.pcx" || diskPath == "pcx/tmpfight.pcx" ||
         diskPath == "pcx/chgpwr.pcx";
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
    std::cerr << "Cannot start " << program << ": " << std::strerror(failure) << "\n";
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
