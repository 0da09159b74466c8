#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/common/key_script.h"
#include "support/game_fixture.h"

namespace {

using platform::common::KeyFromWord;
using platform::common::ParseScriptKeys;
using platform::machine::TimedKey;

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
  for (const std::string word : {"ab", "Enter", "f13", "f0", "\x7f", "\xe9", ""}) {
    EXPECT_EQ(KeyFromWord(word), "") << word;
  }
}

TEST(KeyScript, LinesCommentsAndOrder) {
  std::vector<TimedKey> keys;
  std::string error;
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
