#pragma once
// The key script of a headless run: "TIME KEY [KEY ...]" lines.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::headless {

// Virtual time counts in 1/14,000,000 s, which 1/35, 1/70, 1/400 and 1/700,000 s all divide.
inline constexpr std::int64_t kUnitsPerSecond = 14'000'000;

struct ScriptKey {
  std::int64_t time;  // when the key enters the keyboard buffer
  std::string key;    // one character, or NUL + scan code
};

// The key a script word stands for ("a", "enter", "f1"); empty when it names none.
std::string KeyFromWord(const std::string& word);

// The keys of a script in the order they enter the buffer; false with a message for a bad line.
bool ParseScriptKeys(const std::string& text, std::vector<ScriptKey>& keys, std::string& error);

}  // namespace platform::headless
