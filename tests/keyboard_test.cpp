/*
 * Checks the game's keyboard layer, which turns raw platform keys into the lower-case currentKey
 * the game acts on. Each test scripts key presses, runs a short body on the headless platform and
 * copies what it saw into locals for checking afterwards. The scripted times decide which keys are
 * already pending when the body reads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/game_state.h"
#include "frame/keyboard.h"
#include "platform/platform.h"
#include "support/game_fixture.h"

namespace {

using namespace std::string_literals;

GameRun WithKeys(const std::string& script, const std::function<void()>& body) {
  // The game state is global, so it is reset to keep a key left by an earlier run out of this one.
  game = GameState{};
  platform::headless::Options options;
  options.dir = std::filesystem::temp_directory_path().string();
  options.script = script;
  return RunHeadless(options, body);
}

// currentKey after one ReadKey with the given keys pending.
std::string ReadKeyWith(const std::string& keys) {
  // A starting value no key can have tells a body that never ran from a read that gave an empty
  // key.
  std::string key = "unset";
  WithKeys("0 " + keys, [&] {
    ReadKey();
    key = game.currentKey;
  });
  return key;
}

TEST(Keyboard, LowerCaseTouchesOnlyLettersAToZInEveryByte) {
  // The characters @ [ ` { sit just outside the two letter ranges, so an off-by-one bound would
  // show here.
  EXPECT_EQ(LowerCaseKey("AZaz09@[`{ \r\x1b\xC4"), "azaz09@[`{ \r\x1b\xC4");
  // The second byte of an extended key is lowered too. The s suffix keeps the leading zero byte in
  // the string.
  EXPECT_EQ(LowerCaseKey("\0H"s), "\0h"s);
  EXPECT_EQ(LowerCaseKey(""), "");
}

TEST(Keyboard, ReadKeyMapsTheKeypadKeysAndEnter) {
  const struct {
    std::string key;
    std::string becomes;
  } cases[] = {
      {"left", "4"},  {"right", "6"}, {"up", "8"},  {"down", "2"},  {"pgup", "9"},   {"home", "7"},
      {"pgdn", "3"},  {"end", "1"},   {"ins", "0"}, {"del", "."},   {"enter", " "},  {"A", "a"},
      {"space", " "}, {"5", "5"},     {"esc", "\x1b"}, {"f1", "\0;"s}, {"backspace", "\b"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadKeyWith(c.key), c.becomes) << c.key;
}

TEST(Keyboard, ReadKeyKeepsTheFirstPendingKeyAndDiscardsTheRest) {
  std::vector<std::string> seen;
  GameRun run = WithKeys("0 Q left 5\n1 w x", [&] {
    ReadKey();
    seen.push_back(game.currentKey);
    ReadKey();  // nothing pending until the second line's time
    seen.push_back(game.currentKey);
    platform::WaitSecondsOrKey(5);  // ends at 1, leaving "w" and "x" pending
    ReadKey();
    seen.push_back(game.currentKey);
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"q", "", "w"}));
  // The trace holds the raw bytes in hex, before mapping and lowering: Q is 51, not 71. Discarded
  // keys are listed as well.
  EXPECT_EQ(TraceEvents(run.trace, "key"), (std::vector<std::string>{"51", "004b", "35", "77", "78"}));
}

TEST(Keyboard, FlushEmptiesTheBufferAndCurrentKey) {
  std::string afterFlush = "unset";
  std::string nextPoll = "unset";
  GameRun run = WithKeys("0 a b c\n1 d", [&] {
    // Set by hand so that the flush has something to clear besides the pending keys.
    game.currentKey = "x";
    FlushKeyboard();
    afterFlush = game.currentKey;
    platform::WaitSecondsOrKey(5);  // ends when "d" arrives, which stays pending
    // Had a, b or c survived the flush, this poll would return it instead of d.
    nextPoll = PollKeyLowered();
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(afterFlush, "");
  EXPECT_EQ(nextPoll, "d");
  EXPECT_EQ(TraceEvents(run.trace, "key"), (std::vector<std::string>{"61", "62", "63", "64"}));
}

}  // namespace
