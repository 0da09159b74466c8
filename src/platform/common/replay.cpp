#include "platform/common/replay.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/common/game_files.h"
#include "platform/common/key_script.h"
#include "platform/common/system_calls.h"

namespace platform::common {
namespace {

constexpr std::uint64_t kFnvStart = 14'695'981'039'346'656'037ull;
constexpr std::uint64_t kFnvPrime = 1'099'511'628'211ull;
constexpr const char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The folders the data tool fills; the scratch pictures among them are not data.
constexpr const char* kDataFolders[] = {"data", "pcx", "tanks", "textpics"};
constexpr std::size_t kMaxHashedBytes = std::size_t{16} << 20;

std::uint64_t Fnv(std::uint64_t hash, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * kFnvPrime;
  return hash;
}

std::uint64_t Fnv(std::uint64_t hash, const std::string& text) {
  return Fnv(hash, reinterpret_cast<const std::uint8_t*>(text.data()), text.size() + 1);
}

std::string Hex(std::uint64_t value) {
  char text[20];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

bool ParseHex(const std::string& text, std::uint64_t& value) {
  if (text.size() != 16) return false;
  char* end = nullptr;
  value = std::strtoull(text.c_str(), &end, 16);
  return end == text.c_str() + text.size();
}

// "# NAME VALUE..." header and check lines; false for a line of another kind.
bool HeaderLine(const std::string& line, std::string& name, std::istringstream& rest) {
  std::istringstream words(line);
  std::string hash;
  if (!(words >> hash) || hash != "#" || !(words >> name)) return false;
  std::string remainder;
  std::getline(words, remainder);
  rest.str(remainder);
  return true;
}

}  // namespace

const char* BuildVersion() { return GRAVLOK_VERSION; }

std::uint64_t PictureHash(const Surface& video, const DacLevels& dac) {
  std::uint64_t hash = Fnv(kFnvStart, video.data(), kScreenWidth * kScreenHeight);
  for (const auto& entry : dac) hash = Fnv(hash, entry.data(), entry.size());
  return hash;
}

std::string DataHash() {
  namespace fs = std::filesystem;
  std::vector<std::string> paths;
  std::error_code error;
  for (const char* folder : kDataFolders) {
    const fs::path root = Utf8Path(DataDir()) / folder;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
      if (!it->is_regular_file(error)) continue;
      const std::string path = fs::relative(it->path(), Utf8Path(DataDir()), error).generic_string();
      if (!IsScratchFile(path)) paths.push_back(path);
    }
    error.clear();
  }
  std::sort(paths.begin(), paths.end());
  std::uint64_t hash = kFnvStart;
  for (const std::string& path : paths) {
    // No data file the game can read is larger: beyond this, the size alone tells them apart.
    const std::optional<std::vector<std::uint8_t>> bytes = ReadGameFile(path, kMaxHashedBytes);
    hash = Fnv(hash, path);
    if (bytes) hash = Fnv(hash, bytes->data(), bytes->size());
    hash = Fnv(hash, std::to_string(fs::file_size(Utf8Path(DataDir()) / path, error)));
  }
  return Hex(hash);
}

std::string Base64(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 3; ++j) group = group << 8 | (j < count ? bytes[i + j] : 0u);
    for (std::size_t j = 0; j < 4; ++j) text += j <= count ? kBase64Digits[(group >> (18 - 6 * j)) & 63] : '=';
  }
  return text;
}

bool FromBase64(const std::string& text, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  const std::size_t data = text.find_last_not_of('=') + 1;
  if (text.size() % 4 != 0 || text.size() - data > 2) return false;
  std::uint32_t group = 0;
  for (std::size_t i = 0; i < data; ++i) {
    const char* digit = text[i] == '\0' ? nullptr : std::strchr(kBase64Digits, text[i]);
    if (digit == nullptr || *digit == '=') return false;
    group = group << 6 | static_cast<std::uint32_t>(digit - kBase64Digits);
    if (i % 4 == 3) {
      for (int shift = 16; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(group >> shift));
      group = 0;
    }
  }
  // A last group of two or three digits holds one or two bytes.
  const std::size_t left = data % 4;
  if (left == 1) return false;
  if (left >= 2) {
    group <<= 6 * (4 - left);
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (left == 3) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
  }
  return true;
}

bool ReplayWriter::Open(const std::string& file, machine::Time clock,
                        const std::optional<std::vector<std::uint8_t>>& setup) {
  out_.open(file, std::ios::binary | std::ios::trunc);
  out_ << "# gravlok-replay " << kReplayFormat << "\n"
       << "# clock " << ScriptTime(clock) << "\n"
       << "# build " << BuildVersion() << "\n"
       << "# data " << DataHash() << "\n"
       << "# setup " << (setup ? Base64(*setup) : "-") << "\n";
  out_.flush();
  return static_cast<bool>(out_);
}

void ReplayWriter::Key(machine::Time time, const std::string& key) {
  out_ << ScriptTime(time) << " " << WordFromKey(key) << "\n";
  out_.flush();
}

void ReplayWriter::Check(long frame, std::uint64_t hash) {
  out_ << "# check " << frame << " " << Hex(hash) << "\n";
  out_.flush();
}

void ReplayWriter::End(machine::Time time, int status) {
  out_ << "# end " << ScriptTime(time) << " " << status << "\n";
  out_.flush();
}

bool ReadReplay(const std::string& text, Replay& replay, std::string& error) {
  replay = Replay{};
  replay.text = text;
  std::istringstream lines(text);
  std::string line;
  std::string format, clock, build, data, setup;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string name;
    std::istringstream rest;
    if (!HeaderLine(line, name, rest)) continue;
    const std::string where = "replay line " + std::to_string(number) + ": ";
    if (name == "gravlok-replay") {
      rest >> format;
    } else if (name == "clock") {
      rest >> clock;
    } else if (name == "build") {
      rest >> build;
    } else if (name == "data") {
      rest >> data;
    } else if (name == "setup") {
      rest >> setup;
    } else if (name == "check") {
      long frame = 0;
      std::string hash;
      std::uint64_t value = 0;
      if (!(rest >> frame >> hash) || frame <= 0 || !ParseHex(hash, value)) {
        error = where + "bad check";
        return false;
      }
      replay.checks.checks.emplace_back(frame, value);
    } else if (name == "end") {
      std::string time;
      int status = 0;
      std::vector<machine::TimedKey> parsed;
      if (!(rest >> time >> status) || !ParseScriptKeys(time + " a", parsed, error)) {
        error = where + "bad end";
        return false;
      }
      replay.checks.end = std::make_pair(parsed[0].time, status);
    }
  }
  if (format.empty()) {
    error = "not a replay file (no \"# gravlok-replay\" line)";
    return false;
  }
  if (format != std::to_string(kReplayFormat)) {
    error = "replay format " + format + "; this game plays format " + std::to_string(kReplayFormat);
    return false;
  }
  if (build != BuildVersion()) {
    error = "recorded by build " + (build.empty() ? std::string("(none)") : build) + "; this is build " +
            BuildVersion();
    return false;
  }
  if (const std::string here = DataHash(); data != here) {
    error = "recorded with other data files (data " + (data.empty() ? std::string("(none)") : data) + ", here " +
            here + ")";
    return false;
  }
  char* end = nullptr;
  replay.clock = std::strtod(clock.c_str(), &end);
  if (clock.empty() || end != clock.c_str() + clock.size()) {
    error = "bad or missing \"# clock\" line";
    return false;
  }
  if (setup == "-") {
    replay.setup.reset();
  } else {
    std::vector<std::uint8_t> bytes;
    if (setup.empty() || !FromBase64(setup, bytes)) {
      error = "bad or missing \"# setup\" line";
      return false;
    }
    replay.setup = bytes;
  }
  std::sort(replay.checks.checks.begin(), replay.checks.checks.end());
  std::vector<machine::TimedKey> keys;
  std::string scriptError;
  if (!ParseScriptKeys(text, keys, scriptError)) {
    error = scriptError;
    return false;
  }
  return true;
}

void ApplyReplay(const Replay& replay, machine::Options& options) {
  options.clock = replay.clock;
  options.holdSetup = true;
  options.setup = replay.setup;
  options.replay = replay.checks;
}

}  // namespace platform::common
