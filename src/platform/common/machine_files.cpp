#include <iostream>
#include <map>
#include <string>

#include "platform/common/game_files.h"
#include "platform/common/machine_files.h"
#include "platform/common/screenshot.h"
#include "platform/common/machine_trace.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr const char* kSetupFile = "setup.dat";
// A picture copy passes through memory; the game copies 64 KiB ones.
constexpr std::size_t kMaxCopyBytes = std::size_t{16} << 20;

// A data file as first read: its bytes, cut one byte beyond the limit it was read with.
struct DataRead {
  std::optional<std::vector<std::uint8_t>> bytes;
  std::size_t limit = 0;
};

struct Files {
  // The scratch pictures written in this run, by their path below the game directory.
  std::map<std::string, std::vector<std::uint8_t>> scratch;
  // The data files read in this run: the game reads some hundreds of times a second, and
  // a disk read costs a frame's time under a slow file layer such as Wine's.
  std::map<std::string, DataRead> data;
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
  if (hold) return;
  common::RemoveStaleTemporaries(common::GameFilePath(kSetupFile));
  for (const char* scratch : common::kScratchFiles) common::RemoveStaleTemporaries(common::GameFilePath(scratch));
  common::RemoveStaleTemporaries(common::UserDir() + "/" + common::kScreenshotScratch);
}

std::optional<std::vector<std::uint8_t>> CurrentSetup() {
  return files.setupInMemory ? files.setup : common::ReadGameFile(kSetupFile, common::kMaxSetupBytes);
}

void FinishFiles(bool keep) {
  if (!keep) return;
  for (const auto& [path, bytes] : files.scratch) {
    if (!common::WriteGameFile(path, bytes)) std::cerr << "Cannot write " << path << "\n";
  }
}

namespace {

// At most maxBytes + 1 bytes of the file, wherever it lies.
std::optional<std::vector<std::uint8_t>> Load(const std::string& path, std::size_t maxBytes) {
  const auto capped = [maxBytes](const std::optional<std::vector<std::uint8_t>>& bytes) {
    if (!bytes || bytes->size() <= maxBytes) return bytes;
    return std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>(bytes->begin(), bytes->begin() + maxBytes + 1));
  };
  // A scratch picture not yet written in this run is whatever lies on disk.
  if (const auto found = files.scratch.find(path); found != files.scratch.end()) return capped(found->second);
  if (files.setupInMemory && path == kSetupFile) return capped(files.setup);
  if (path == kSetupFile) return common::ReadGameFile(path, maxBytes);
  // A larger limit than the first read's may find more: that read is done again.
  const auto known = files.data.find(path);
  if (known != files.data.end() && maxBytes <= known->second.limit) return capped(known->second.bytes);
  DataRead& read = files.data[path];
  read = {common::ReadGameFile(path, maxBytes), maxBytes};
  return read.bytes;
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
  files.data.erase(path);
  return common::WriteGameFile(path, bytes);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& dosPath, std::size_t maxBytes) {
  const std::string path = common::DiskPath(dosPath);
  Record("read " + path);
  return Load(path, maxBytes);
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
  const std::optional<std::vector<std::uint8_t>> bytes = Load(from, kMaxCopyBytes);
  return bytes && bytes->size() <= kMaxCopyBytes && Store(to, *bytes);
}

void RunProgram(const std::string& program) {
  const std::string status = common::RunGameProgram(program);
  Record("run " + common::DiskPath(program) + " " + status);
}

}  // namespace platform
