#include <iostream>
#include <map>
#include <string>

#include "platform/common/game_files.h"
#include "platform/common/machine_files.h"
#include "platform/common/machine_trace.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr const char* kSetupFile = "setup.dat";

struct Files {
  // The scratch pictures written in this run, by their path below the game directory.
  std::map<std::string, std::vector<std::uint8_t>> scratch;
  // setup.dat held in memory, for a run that must not touch the user's.
  std::optional<std::vector<std::uint8_t>> setup;
  bool setupInMemory = false;
};

Files files;

}  // namespace

void StartFiles(bool hold, const std::optional<std::vector<std::uint8_t>>& setup) {
  files = Files{};
  files.setup = setup;
  files.setupInMemory = hold;
}

std::optional<std::vector<std::uint8_t>> CurrentSetup() {
  return files.setupInMemory ? files.setup : common::ReadGameFile(kSetupFile);
}

void FinishFiles(bool keep) {
  if (!keep) return;
  for (const auto& [path, bytes] : files.scratch) {
    if (!common::WriteGameFile(path, bytes)) std::cerr << "Cannot write " << path << "\n";
  }
}

namespace {

std::optional<std::vector<std::uint8_t>> Load(const std::string& path) {
  // A scratch picture not yet written in this run is whatever lies on disk.
  if (const auto found = files.scratch.find(path); found != files.scratch.end()) return found->second;
  if (files.setupInMemory && path == kSetupFile) return files.setup;
  return common::ReadGameFile(path);
}

bool Store(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (common::IsScratchFile(path)) {
    files.scratch[path] = bytes;
    return true;
  }
  if (files.setupInMemory && path == kSetupFile) {
    files.setup = bytes;
    return true;
  }
  return common::WriteGameFile(path, bytes);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& dosPath) {
  const std::string path = common::DiskPath(dosPath);
  Record("read " + path);
  return Load(path);
}

bool WriteFile(const std::string& dosPath, const std::vector<std::uint8_t>& bytes) {
  const std::string path = common::DiskPath(dosPath);
  Record("write " + path);
  return Store(path, bytes);
}

bool CopyFile(const std::string& fromDosPath, const std::string& toDosPath) {
  const std::string from = common::DiskPath(fromDosPath);
  const std::string to = common::DiskPath(toDosPath);
  Record("copy " + from + " " + to);
  const std::optional<std::vector<std::uint8_t>> bytes = Load(from);
  return bytes && Store(to, *bytes);
}

void RunProgram(const std::string& program) {
  const std::string status = common::RunGameProgram(program);
  Record("run " + common::DiskPath(program) + " " + status);
}

}  // namespace platform
