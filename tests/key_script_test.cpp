/*
 * Checks the script language for timed key presses in both directions: words to key bytes and
 * back, times to machine units and back, and whole scripts to a list of timed keys. A key is one
 * byte, or a zero byte followed by a code for keys such as the arrows. Tables pin single words
 * first, then round trips cover the whole range of keys and a spread of times. The last tests feed
 * bad scripts to the headless platform, which must name the faulty line and refuse to start the
 * game.
 */
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/common/key_script.h"
#include "support/game_fixture.h"

namespace {

using platform::common::KeyFromWord;
using platform::common::ParseScriptKeys;
using platform::common::ScriptTime;
using platform::common::WordFromKey;
using platform::machine::kUnitsPerSecond;
using platform::machine::TimedKey;

// Built from a counted string because the literal "\0" taken as a C string would be empty and lose
// the zero byte.
std::string Nul(char scanCode) { return std::string(1, '\0') + scanCode; }

TEST(KeyScript, KeyWords) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a", "a"},           {"A", "A"},          {"5", "5"},          {"-", "-"},          {"\"", "\""},
      {"#", "#"},           {"~", "~"},          {"space", " "},      {"enter", "\r"},     {"esc", "\x1b"},
      {"backspace", "\b"},  {"tab", "\t"},       {"up", Nul('H')},    {"down", Nul('P')},  {"left", Nul('K')},
      {"right", Nul('M')},  {"home", Nul('G')},  {"end", Nul('O')},   {"pgup", Nul('I')},  {"pgdn", Nul('Q')},
      {"ins", Nul('R')},    {"del", Nul('S')},   {"f1", Nul(59)},     {"f10", Nul(68)},    {"f11", Nul(char(133))},
      {"f12", Nul(char(134))}};
  for (const auto& [word, key] : cases) EXPECT_EQ(KeyFromWord(word), key) << word;
  // An empty result is how KeyFromWord reports an unknown word. Names are case-sensitive, and a
  // raw byte outside printable ASCII is not a word; it needs its hex form.
  for (const std::string word : {"ab", "Enter", "f13", "f0", "\x7f", "\xe9", ""}) {
    EXPECT_EQ(KeyFromWord(word), "") << word;
  }
}

TEST(KeyScript, HexWordsSpellTheKeysNoNameSpells) {
  // Two digits give a one-byte key and four digits starting with 00 give an extended one, so x00
  // is the lone zero byte while x004b is the same key as "left".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x004b", Nul('K')}, {"x0085", Nul(char(133))}, {"x004c", Nul('L')}, {"x00", std::string(1, '\0')},
      {"x7f", "\x7f"},     {"x1b", "\x1b"},          {"xe9", "\xe9"}};
  for (const auto& [word, key] : cases) EXPECT_EQ(KeyFromWord(word), key) << word;
  // Hex is only the fallback: K has the name "left", so it is not written as x004b, while L has no
  // name and becomes x004c.
  EXPECT_EQ(WordFromKey(Nul('L')), "x004c");
  EXPECT_EQ(WordFromKey("\x7f"), "x7f");
  EXPECT_EQ(WordFromKey(Nul('K')), "left");
  // Wrong digit counts, digits that are not hex, and capitals in either the digits or the leading
  // x are refused.
  for (const std::string word : {"x4", "x004", "x00zz", "x004B", "x000000", "X004b"}) {
    EXPECT_EQ(KeyFromWord(word), "") << word;
  }
}

TEST(KeyScript, EveryKeyIsWrittenAsAWordThatReadsBack) {
  // Every one-byte key and every extended code: a superset of what a keyboard gives.
  std::vector<std::string> keys;
  for (int code = 0; code < 256; ++code) {
    keys.push_back(std::string(1, static_cast<char>(code)));
    keys.push_back(Nul(static_cast<char>(code)));
  }
  for (const std::string& key : keys) {
    const std::string word = WordFromKey(key);
    EXPECT_EQ(KeyFromWord(word), key) << word;
    std::vector<TimedKey> parsed;
    std::string error;
    ASSERT_TRUE(ParseScriptKeys("1 " + word + "\n", parsed, error)) << word << ": " << error;
    ASSERT_EQ(parsed.size(), 1u) << word;
    EXPECT_EQ(parsed[0].key, key) << word;
  }
}

TEST(KeyScript, ScriptTimesReadBackToTheExactUnit) {
  // A second is 14,000,000 units, so a frame is 400,000 units, or 0.028571428... s. Eight decimals
  // are enough: rounding shifts a time by at most 0.07 of a unit, so reading to the nearest unit
  // recovers it.
  const std::int64_t frame = kUnitsPerSecond / 35;
  EXPECT_EQ(ScriptTime(frame), "0.02857143");
  EXPECT_EQ(ScriptTime(86'400 * kUnitsPerSecond), "86400.00000000");
  for (const std::int64_t time : {std::int64_t{0}, std::int64_t{1}, std::int64_t{7}, kUnitsPerSecond - 1, kUnitsPerSecond,
                                  frame * 1'234 + 1, 600 * kUnitsPerSecond + kUnitsPerSecond / 700'000,
                                  86'399 * kUnitsPerSecond + 13'999'999, 1'000'000 * kUnitsPerSecond - 1}) {
    std::vector<TimedKey> parsed;
    std::string error;
    ASSERT_TRUE(ParseScriptKeys(ScriptTime(time) + " a\n", parsed, error)) << ScriptTime(time) << ": " << error;
    EXPECT_EQ(parsed.at(0).time, time) << ScriptTime(time);
  }
}

TEST(KeyScript, LinesCommentsAndOrder) {
  std::vector<TimedKey> keys;
  std::string error;
  // Keys come out sorted by time, and those at one instant keep their written order, so d follows
  // c. A # starts a comment only as the first thing on a line; after a time it is a key.
  ASSERT_TRUE(ParseScriptKeys("# title\n\n   \n2 b # c\r\n0.5 a  left\n  # indented comment\n2 d\n", keys, error))
      << error;
  ASSERT_EQ(keys.size(), 6u);
  const std::vector<std::pair<std::int64_t, std::string>> expected = {
      {7'000'000, "a"}, {7'000'000, Nul('K')}, {28'000'000, "b"},
      {28'000'000, "#"}, {28'000'000, "c"},     {28'000'000, "d"}};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].time, expected[i].first) << i;
    EXPECT_EQ(keys[i].key, expected[i].second) << i;
  }
}

TEST(KeyScript, BadLinesAreRejectedWithTheirNumber) {
  for (const std::string line : {"x a", "1", "1 foo", "-1 a", "1e400 a", "1.5s a", "nan a", "1 a bb"}) {
    std::string error;
    EXPECT_FALSE(platform::headless::ParseScript("0 a\n" + line + "\n", error)) << line;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}

TEST(KeyScript, RunRefusesABadScriptWithStatusTwo) {
  platform::headless::Options options;
  options.script = "1 nosuchkey\n";
  bool ran = false;
  GameRun run = RunHeadless(options, [&] { ran = true; });
  EXPECT_EQ(run.status, 2);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(run.trace.empty());
}

}  // namespace
