#pragma once
// Key scripts: "TIME KEY [KEY ...]" lines, the keys of a headless run and of a replay file.

#include <string>
#include <vector>

#include "platform/common/machine.h"

namespace platform::common {

// The key a script word stands for ("a", "enter", "f1", "x004b"); empty when it names none.
std::string KeyFromWord(const std::string& word);
// The word that spells a key in a script: its character, its name, or its bytes in hex.
std::string WordFromKey(const std::string& key);

// A script's time word: seconds, whole or decimal, from 0 to 1e9; false for anything else.
bool ParseScriptTime(const std::string& word, machine::Time& time);

// A number of seconds as a command line gives it ("36000", "2.5"); false for anything else.
bool ParseSeconds(const std::string& text, double& seconds);

// Seconds with the given number of decimals (at most 8), rounded to the nearest.
std::string DecimalSeconds(machine::Time time, int decimals);
// A time as a script writes it: seconds with eight decimals, enough to read back the exact unit.
inline std::string ScriptTime(machine::Time time) { return DecimalSeconds(time, 8); }
// A key's bytes as lower-case hex: "004b" for Left.
std::string KeyHex(const std::string& key);

// The keys of a script in the order they enter the buffer; false with a message for a bad line.
bool ParseScriptKeys(const std::string& text, std::vector<machine::TimedKey>& keys, std::string& error);

// Keys at the times a script gives them.
class ScriptKeys : public machine::KeySource {
 public:
  explicit ScriptKeys(std::vector<machine::TimedKey> keys) : keys_(std::move(keys)) {}
  void Collect(machine::Time time, std::vector<machine::TimedKey>& keys) override;
  machine::Time NextKeyTime(machine::Time after, machine::Time deadline) override;

 private:
  std::vector<machine::TimedKey> keys_;
  std::size_t next_ = 0;  // the first key not yet collected
};

}  // namespace platform::common
