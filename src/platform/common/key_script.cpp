/*
 * Converts between key strings, script words and times, and plays a parsed script back as a key
 * source. ParseScriptKeys reads each line through ParseScriptTime and KeyFromWord, then sorts the
 * keys by time; ScriptKeys depends on that order, since it walks the list once with a single
 * index. WordFromKey and DecimalSeconds go the other way, writing text that the parsers accept.
 */
#include "platform/common/key_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace platform::common {
namespace {

using machine::kUnitsPerSecond;
using machine::Time;
using machine::TimedKey;

// The NUL is built by count, because a "\0" literal would convert to an empty string.
std::string Extended(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

const std::map<std::string, std::string>& KeyNames() {
  static const std::map<std::string, std::string> names = [] {
    std::map<std::string, std::string> table = {
        {"space", " "},         {"enter", "\r"},        {"esc", "\x1b"},        {"backspace", "\b"},
        {"tab", "\t"},          {"up", Extended('H')},  {"down", Extended('P')}, {"left", Extended('K')},
        {"right", Extended('M')}, {"home", Extended('G')}, {"end", Extended('O')}, {"pgup", Extended('I')},
        {"pgdn", Extended('Q')}, {"ins", Extended('R')}, {"del", Extended('S')}, {"f11", Extended(133)},
        {"f12", Extended(134)}};
    for (int n = 1; n <= 10; ++n) {
      std::string name = "f";  // appended, not "f" + ...: GCC 12 -O3 warns falsely on that
      name += std::to_string(n);
      // F1 to F10 have consecutive scan codes: n = 1 gives 59 and n = 10 gives 68.
      table[name] = Extended(58 + n);
    }
    return table;
  }();
  return names;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "x" and two lower-case hex digits per byte, one or two bytes: the keys no name spells.
std::string KeyFromHex(const std::string& word) {
  // An empty result marks a malformed word, which works because no valid word gives an empty key.
  if (word.size() != 3 && word.size() != 5) return {};
  std::string key;
  for (std::size_t i = 1; i < word.size(); i += 2) {
    const int high = HexDigit(word[i]);
    const int low = HexDigit(word[i + 1]);
    if (high < 0 || low < 0) return {};
    // For "x004b" the passes give 0x00 and 0x4b ('K'), the same string as "left".
    key += static_cast<char>(high * 16 + low);
  }
  return key;
}

}  // namespace

std::string KeyFromWord(const std::string& word) {
  // A single character stands for itself, so "x" alone is the letter and never reaches the hex
  // branch below.
  if (word.size() == 1 && word[0] > ' ' && word[0] < 0x7F) return word;
  if (word.size() > 1 && word[0] == 'x') return KeyFromHex(word);
  auto found = KeyNames().find(word);
  return found == KeyNames().end() ? std::string() : found->second;
}

// Space is excluded from the first test because it separates words in a script; it comes out as
// "space". Hex is the last resort, for keys without a name.
std::string WordFromKey(const std::string& key) {
  if (key.size() == 1 && key[0] > ' ' && key[0] < 0x7F) return key;
  for (const auto& [name, named] : KeyNames()) {
    if (named == key) return name;
  }
  std::string word = "x";  // appended, not "x" + ...: GCC 12 -O3 warns falsely on that
  word += KeyHex(key);
  return word;
}

bool ParseScriptTime(const std::string& word, Time& time) {
  char* end = nullptr;
  const double seconds = std::strtod(word.c_str(), &end);
  // Comparing end with the word's end rejects trailing text such as "2s", which strtod would
  // otherwise accept as 2.
  if (word.empty() || end != word.c_str() + word.size() || !std::isfinite(seconds) || seconds < 0 || seconds > 1e9) {
    return false;
  }
  time = std::llround(seconds * kUnitsPerSecond);
  return true;
}

// Unlike ParseScriptTime this accepts negative numbers, and seconds is overwritten even when the
// result is false.
bool ParseSeconds(const std::string& text, double& seconds) {
  char* end = nullptr;
  seconds = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(seconds);
}

std::string DecimalSeconds(Time time, int decimals) {
  // Eight decimals resolve 1/100,000,000 s, finer than half a unit, so a script reads back the exact unit.
  Time scale = 1;
  for (int d = 0; d < decimals; ++d) scale *= 10;
  const Time whole = time / kUnitsPerSecond;
  // Adding half a unit rounds to the nearest. The rounding can carry: 1.99996 s at four decimals
  // gives a fraction of 10000, which the division by scale below moves into the whole part,
  // printing "2.0000".
  const Time fraction = ((time % kUnitsPerSecond) * scale + kUnitsPerSecond / 2) / kUnitsPerSecond;
  char text[48];
  std::snprintf(text, sizeof text, "%lld.%0*lld", static_cast<long long>(whole + fraction / scale), decimals,
                static_cast<long long>(fraction % scale));
  return text;
}

std::string KeyHex(const std::string& key) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  // Unsigned, so that bytes above 0x7F do not give a negative index.
  for (unsigned char c : key) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

// On failure keys still holds what was read before the bad word, so callers should use it only
// after true.
bool ParseScriptKeys(const std::string& text, std::vector<TimedKey>& keys, std::string& error) {
  keys.clear();
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string timeWord;
    // Blank and comment lines are skipped but still counted, which keeps the line number in
    // messages right.
    if (!(words >> timeWord) || timeWord[0] == '#') continue;
    const std::string where = "script line " + std::to_string(number) + ": ";
    Time time = 0;
    if (!ParseScriptTime(timeWord, time)) {
      error = where + "bad time \"" + timeWord + "\"";
      return false;
    }
    std::string word;
    bool any = false;
    while (words >> word) {
      std::string key = KeyFromWord(word);
      if (key.empty()) {
        error = where + "unknown key \"" + word + "\"";
        return false;
      }
      keys.push_back({time, key});
      any = true;
    }
    if (!any) {
      error = where + "no key after the time";
      return false;
    }
  }
  // Lines may be out of time order. A stable sort keeps keys of equal time in the order written,
  // so "1 a b" enters a before b.
  std::stable_sort(keys.begin(), keys.end(), [](const TimedKey& a, const TimedKey& b) { return a.time < b.time; });
  return true;
}

void ScriptKeys::Collect(Time time, std::vector<TimedKey>& keys) {
  while (next_ < keys_.size() && keys_[next_].time <= time) keys.push_back(keys_[next_++]);
}

// Keys at or before after are passed over without being consumed; Collect still delivers them. The
// deadline is ignored, since the answer is known without waiting.
Time ScriptKeys::NextKeyTime(Time after, Time) {
  for (std::size_t i = next_; i < keys_.size(); ++i) {
    if (keys_[i].time > after) return keys_[i].time;
  }
  return machine::kNever;
}

}  // namespace platform::common
