/*
 * Records a session as a text file and reads it back as the options of a machine run. Lines that
 * start with '#' hold the headers, picture hashes and ending; the others are key lines in the key
 * script's own form, so the script parser reads them from the same text. A replay is accepted only
 * when its format, build and data hash equal those of the running game. Writer and reader must
 * change together, since each line written here is parsed by the matching branch of ReadReplay.
 */
#include "platform/common/replay.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/common/file_system.h"
#include "platform/common/game_files.h"
#include "platform/common/key_script.h"
#include "platform/common/file_system.h"

namespace platform::common {
namespace {

constexpr std::uint64_t kFnvStart = 14'695'981'039'346'656'037ull;
constexpr std::uint64_t kFnvPrime = 1'099'511'628'211ull;
constexpr const char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The folders the data tool fills; the scratch pictures among them are not data.
constexpr const char* kDataFolders[] = {"data", "pcx", "tanks", "textpics"};
constexpr std::size_t kMaxHashedBytes = std::size_t{16} << 20;

// 64-bit FNV-1a: xor first, then multiply, wrapping modulo 2^64. Recorded hashes depend on that
// order.
std::uint64_t Fnv(std::uint64_t hash, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * kFnvPrime;
  return hash;
}

// The extra byte is the string's closing NUL. It keeps neighbours apart: "ab" then "c" hashes
// differently from "a" then "bc".
std::uint64_t Fnv(std::uint64_t hash, const std::string& text) {
  return Fnv(hash, reinterpret_cast<const std::uint8_t*>(text.data()), text.size() + 1);
}

std::string Hex(std::uint64_t value) {
  char text[20];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

// Takes exactly the 16 digits Hex writes. from_chars stops at the first character that is no
// digit, hence the check that it reached the end.
bool ParseHex(const std::string& text, std::uint64_t& value) {
  if (text.size() != 16) return false;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return error == std::errc() && stop == text.data() + text.size();
}

// A whole number in decimal digits, with a minus sign at most.
bool ParseCount(const std::string& text, long& value) {
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && stop == text.data() + text.size();
}

// The statuses a recorded session can end with: the game's own (0, 1), stopped by
// --until (3), and online play's (5, 6). 2 never reaches a recording; 4 is a replay's verdict.
bool IsRecordableStatus(long status) {
  return status == 0 || status == 1 || status == 3 || status == 5 || status == 6;
}

// The header lines, each once with one value.
constexpr const char* kHeaders[] = {"gravlok-replay", "clock", "build", "data", "setup"};
constexpr double kDaySeconds = 86'400;

}  // namespace

// This must be a single word, because ReadReplay splits lines at white space and allows one value
// after "# build".
const char* BuildVersion() { return GRAVLOK_VERSION; }

// Covers the visible 320 x 200 bytes and then all 768 DAC levels, so a change of palette alone
// changes the hash.
std::uint64_t PictureHash(const Surface& video, const DacLevels& dac) {
  std::uint64_t hash = Fnv(kFnvStart, video.data(), kScreenWidth * kScreenHeight);
  for (const auto& entry : dac) hash = Fnv(hash, entry.data(), entry.size());
  return hash;
}

// Names the state of the data files by one hash over their paths, contents and sizes. A missing
// folder adds nothing and is no error.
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
  // Directory order differs between systems, and the hash depends on the order of its input.
  std::sort(paths.begin(), paths.end());
  std::uint64_t hash = kFnvStart;
  for (const std::string& path : paths) {
    // No data file the game can read is larger: beyond this, the size alone tells them apart.
    const std::optional<std::vector<std::uint8_t>> bytes = ReadGameFile(path, kMaxHashedBytes);
    // The path goes in as well, so a renamed file changes the result. A file that cannot be read
    // still counts by its path and size field.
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
    // Packs three bytes into 24 bits, with zeros for those past the end. A group of count bytes
    // gives count + 1 digits, then '=': the single byte 0x41 becomes 0x410000, digits 16 and 16,
    // so "QQ==".
    for (std::size_t j = 0; j < 3; ++j) group = group << 8 | (j < count ? bytes[i + j] : 0u);
    for (std::size_t j = 0; j < 4; ++j) text += j <= count ? kBase64Digits[(group >> (18 - 6 * j)) & 63] : '=';
  }
  return text;
}

bool FromBase64(const std::string& text, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  // For an empty text find_last_not_of returns npos, and adding one wraps to 0: no digits, which
  // decodes to no bytes.
  const std::size_t data = text.find_last_not_of('=') + 1;
  if (text.size() % 4 != 0 || text.size() - data > 2) return false;
  std::uint32_t group = 0;
  for (std::size_t i = 0; i < data; ++i) {
    // strchr also finds the string's closing NUL, so a NUL in the text has to be turned away
    // first.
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
  // One digit holds six bits, too few for a byte.
  if (left == 1) return false;
  if (left >= 2) {
    // Moves the digits to where a full group would have them: "QQ==" gives 0x410, shifted by 12
    // bits to 0x410000, whose top byte is 0x41. Bits left over below the last byte are ignored.
    group <<= 6 * (4 - left);
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (left == 3) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
  }
  return true;
}

ReplayWriter::~ReplayWriter() {
  if (out_ != nullptr) std::fclose(out_);
}

// Starts the file with the five headers ReadReplay asks for. The file stays open until the writer
// is destroyed; End does not close it.
bool ReplayWriter::Open(const std::string& file, machine::Time clock,
                        const std::optional<std::vector<std::uint8_t>>& setup) {
  const FileKind kind = KindAt(file);
  if (kind == FileKind::Directory || kind == FileKind::Other) return false;
  if (kind != FileKind::Missing && !RemoveName(file)) return false;
  out_ = CreateNewFile(file);
  if (out_ == nullptr) return false;
  Line("# gravlok-replay " + std::to_string(kReplayFormat));
  Line("# clock " + ScriptTime(clock));
  Line(std::string("# build ") + BuildVersion());
  Line("# data " + DataHash());
  // '-' stands for no setup.dat and cannot be mistaken for data, as it is not a Base64 digit here.
  Line("# setup " + (setup ? Base64(*setup) : "-"));
  // The stream's error flag stays set once raised, so one test covers all five lines.
  return std::ferror(out_) == 0;
}

// Each line reaches the file at once, so a crash keeps every line before it.
void ReplayWriter::Line(const std::string& line) {
  // Without an open file lines are dropped silently, so the other methods may be called even when
  // nothing is recorded.
  if (out_ == nullptr) return;
  std::fputs(line.c_str(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

void ReplayWriter::Key(machine::Time time, const std::string& key) { Line(ScriptTime(time) + " " + WordFromKey(key)); }

void ReplayWriter::Check(long frame, std::uint64_t hash) { Line("# check " + std::to_string(frame) + " " + Hex(hash)); }

// This has to be the last line written: ReadReplay refuses anything but blank lines after it.
void ReplayWriter::End(machine::Time time, int status) {
  Line("# end " + ScriptTime(time) + " " + std::to_string(status));
}

// Reads the '#' lines first, then checks the headers, and leaves the keys to ParseScriptKeys. A
// missing end line is no error, so a recording cut short can still be read, with checks.end empty.
// On failure error is set and replay may be partly filled.
bool ReadReplay(const std::string& text, Replay& replay, std::string& error) {
  replay = Replay{};
  replay.text = text;
  std::map<std::string, std::string> headers;
  std::istringstream lines(text);
  std::string line;
  bool ended = false;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream wordStream(line);
    std::vector<std::string> words;
    for (std::string word; wordStream >> word;) words.push_back(word);
    if (words.empty()) continue;
    const std::string where = "replay line " + std::to_string(number) + ": ";
    if (ended) {
      error = where + "after the end line";
      return false;
    }
    if (words[0][0] != '#') continue;  // a key line: the script's parser checks it
    // The '#' must stand alone as a word. "#check" or a bare "#" gets an empty name and ends as an
    // unknown line, so free comments are not allowed in a replay.
    const std::string name = words.size() >= 2 && words[0] == "#" ? words[1] : "";
    // Words after '#' and the name; the min keeps a one-word line from wrapping below zero.
    const std::size_t values = words.size() - std::min<std::size_t>(words.size(), 2);
    if (name == "check") {
      long frame = 0;
      std::uint64_t hash = 0;
      // The count is tested first because words[2] and words[3] exist only when it is 2.
      if (values != 2 || !ParseCount(words[2], frame) || frame <= 0 || !ParseHex(words[3], hash)) {
        error = where + "bad check line";
        return false;
      }
      replay.checks.checks.emplace_back(frame, hash);
    } else if (name == "end") {
      machine::Time time = 0;
      long status = 0;
      if (values != 2 || !ParseScriptTime(words[2], time) || !ParseCount(words[3], status)) {
        error = where + "bad end line";
        return false;
      }
      // Any other status is not one a session ends with, so the line cannot say how this one ended.
      if (IsRecordableStatus(status)) replay.checks.end = std::make_pair(time, static_cast<int>(status));
      ended = true;
    } else if (std::find(std::begin(kHeaders), std::end(kHeaders), name) != std::end(kHeaders)) {
      if (values != 1) {
        error = where + "\"# " + name + "\" takes one value";
        return false;
      }
      // emplace keeps the first value and reports false for a name already there.
      if (!headers.emplace(name, words[2]).second) {
        error = where + "a second \"# " + name + "\" line";
        return false;
      }
    } else {
      error = where + "unknown line \"" + line.substr(0, 40) + "\"";
      return false;
    }
  }
  // A header that never appeared reads as an empty string here, which the tests below turn into an
  // error.
  const std::string format = headers["gravlok-replay"];
  const std::string clock = headers["clock"];
  const std::string build = headers["build"];
  const std::string data = headers["data"];
  const std::string setup = headers["setup"];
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
  // DataHash reads the data files through, so this runs only once the format and build agree.
  if (const std::string here = DataHash(); data != here) {
    error = "recorded with other data files (data " + (data.empty() ? std::string("(none)") : data) + ", here " +
            here + ")";
    return false;
  }
  char* end = nullptr;
  replay.clock = std::strtod(clock.c_str(), &end);
  // strtod also accepts "nan" and "inf" and stops quietly at trailing text, so each is ruled out.
  // 36000 passes; 86400 is already the next day and fails.
  if (clock.empty() || end != clock.c_str() + clock.size() || !std::isfinite(replay.clock) || replay.clock < 0 ||
      replay.clock >= kDaySeconds) {
    error = "bad or missing \"# clock\" line (seconds since midnight)";
    return false;
  }
  if (setup == "-") {
    replay.setup.reset();
  } else {
    std::vector<std::uint8_t> bytes;
    if (setup.empty() || !FromBase64(setup, bytes) || bytes.size() > kMaxSetupBytes) {
      error = "bad or missing \"# setup\" line";
      return false;
    }
    replay.setup = bytes;
  }
  // Pairs compare by frame first, so the checks end up in frame order whatever their order in the
  // file.
  std::sort(replay.checks.checks.begin(), replay.checks.checks.end());
  std::vector<machine::TimedKey> keys;
  std::string scriptError;
  if (!ParseScriptKeys(text, keys, scriptError)) {
    error = scriptError;
    return false;
  }
  // Takes the last key in the list, which is the latest only if the parser returns them in time
  // order. Without keys lastKey stays 0.
  if (!keys.empty()) replay.checks.lastKey = keys.back().time;
  return true;
}

// Overwrites the clock, setup and checks and leaves the other options alone. With setup held in
// memory, an empty one makes the run see no setup.dat, even if the user has one on disk.
void ApplyReplay(const Replay& replay, machine::Options& options) {
  options.clock = replay.clock;
  options.holdSetup = true;
  options.setup = replay.setup;
  options.replay = replay.checks;
}

}  // namespace platform::common
