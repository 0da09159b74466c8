/*
 * Reads key scripts into a list of timed keys. Each line's time becomes whole units of virtual
 * time, and each word after it becomes the bytes of one key through KeyFromWord. The first bad
 * line stops the parse with its number in the message; a good script comes out sorted by time.
 */
#include "platform/headless/headless_script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/headless/headless.h"

namespace platform::headless {
namespace {

// The NUL is built by count because a "\0" literal would convert to an empty string.
std::string Extended(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

const std::map<std::string, std::string>& KeyNames() {
  static const std::map<std::string, std::string> names = [] {
    std::map<std::string, std::string> table = {
        {"space", " "},         {"enter", "\r"},        {"esc", "\x1b"},        {"backspace", "\b"},
        {"tab", "\t"},          {"up", Extended('H')},  {"down", Extended('P')}, {"left", Extended('K')},
        {"right", Extended('M')}, {"home", Extended('G')}, {"end", Extended('O')}, {"pgup", Extended('I')},
        {"pgdn", Extended('Q')}, {"ins", Extended('R')}, {"del", Extended('S')}, {"f11", Extended(133)},
        {"f12", Extended(134)}};
    // The codes run on from 59 for f1 to 68 for f10; f11 and f12 do not follow them and stand in
    // the table above.
    for (int n = 1; n <= 10; ++n) {
      std::string name = "f";  // appended, not "f" + ...: GCC 12 -O3 warns falsely on that
      name += std::to_string(n);
      table[name] = Extended(58 + n);
    }
    return table;
  }();
  return names;
}

// A time in seconds, whole or decimal, from 0 to a day's length and more.
bool ParseTime(const std::string& word, std::int64_t& time) {
  char* end = nullptr;
  const double seconds = std::strtod(word.c_str(), &end);
  // The whole word must be a number, so 1.5x is refused. The upper limit keeps the product below
  // within 64 bits: 1e9 seconds is 1.4e16 units.
  if (end != word.c_str() + word.size() || !std::isfinite(seconds) || seconds < 0 || seconds > 1e9) return false;
  time = std::llround(seconds * kUnitsPerSecond);
  return true;
}

}  // namespace

std::string KeyFromWord(const std::string& word) {
  // A printable character stands for itself, case included. Space cannot be written this way,
  // since words are split at it, and so has a name.
  if (word.size() == 1 && word[0] > ' ' && word[0] < 0x7F) return word;
  auto found = KeyNames().find(word);
  return found == KeyNames().end() ? std::string() : found->second;
}

bool ParseScriptKeys(const std::string& text, std::vector<ScriptKey>& keys, std::string& error) {
  keys.clear();
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string timeWord;
    // Skipped lines still count in number, so messages match the file. Only a # that begins the
    // line's first word makes a comment; later it is a key.
    if (!(words >> timeWord) || timeWord[0] == '#') continue;
    const std::string where = "script line " + std::to_string(number) + ": ";
    std::int64_t time = 0;
    if (!ParseTime(timeWord, time)) {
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
      // Keys on one line share its time: "2 a enter" gives a and then enter, both at 28,000,000
      // units.
      keys.push_back({time, key});
      any = true;
    }
    if (!any) {
      error = where + "no key after the time";
      return false;
    }
  }
  // Stable, so keys with equal times keep the order in which they were written.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const ScriptKey& a, const ScriptKey& b) { return a.time < b.time; });
  return true;
}

bool ParseScript(const std::string& text, std::string& error) {
  std::vector<ScriptKey> keys;
  return ParseScriptKeys(text, keys, error);
}

}  // namespace platform::headless
