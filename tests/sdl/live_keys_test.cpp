#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sdl/sdl_backend.h"
#include "sdl/key_events.h"

namespace {

using platform::machine::kUnitsPerSecond;
using platform::machine::Time;
using platform::machine::TimedKey;

constexpr Time kFrame = kUnitsPerSecond / 35;

// The keys the source gives at each frame from `from` to `to`.
std::vector<TimedKey> Frames(platform::sdl::LiveKeys& keys, Time from, Time to) {
  std::vector<TimedKey> entered;
  for (Time t = from; t < to; t += kFrame) keys.Collect(t, entered);
  return entered;
}

long Count(const std::vector<TimedKey>& keys, const std::string& key) {
  return std::count_if(keys.begin(), keys.end(), [&](const TimedKey& k) { return k.key == key; });
}

TEST(LiveKeys, KeyEventsBecomeTheGamesKeyStrings) {
  platform::sdl::WallPacer pacer;
  platform::sdl::LiveKeys keys(pacer);
  const std::string left(std::string(1, '\0') + 'K');
  keys.HandleKeyEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a));
  keys.HandleKeyEvent(TextEvent("a"));
  keys.HandleKeyEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_NONE, 1));  // the window system's repeat
  keys.HandleKeyEvent(TextEvent("a"));
  keys.HandleKeyEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a));
  keys.HandleKeyEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM));
  keys.HandleKeyEvent(TextEvent("4"));  // the keypad's text is not a second key
  keys.HandleKeyEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM));
  keys.HandleKeyEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_4, SDLK_KP_4));  // Num Lock off: the arrow
  keys.HandleKeyEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_KP_4, SDLK_KP_4));
  keys.HandleKeyEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN));
  keys.HandleKeyEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN));
  std::vector<TimedKey> entered;
  keys.Collect(kFrame, entered);
  std::vector<std::string> strings;
  for (const TimedKey& key : entered) {
    EXPECT_EQ(key.time, kFrame) << "keys enter when the wait ends";
    strings.push_back(key.key);
  }
  EXPECT_EQ(strings, (std::vector<std::string>{"a", "4", left, "\r"}));
}

// Two players hold a key each: both keep moving at nearly the rate of one alone.
TEST(LiveKeys, TwoHeldKeysBothKeepRepeating) {
  platform::sdl::WallPacer pacer;
  platform::sdl::LiveKeys alone(pacer), both(pacer);
  alone.HandleKeyEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D, SDLK_d));
  alone.HandleKeyEvent(TextEvent("d"));
  both.HandleKeyEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D, SDLK_d));
  both.HandleKeyEvent(TextEvent("d"));
  std::vector<TimedKey> first = Frames(both, kFrame, 10 * kFrame);
  both.HandleKeyEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NUM));
  std::vector<TimedKey> rest = Frames(both, 10 * kFrame, 3 * kUnitsPerSecond);
  const std::vector<TimedKey> single = Frames(alone, kFrame, 3 * kUnitsPerSecond);
  // Over the last two seconds each held key repeats on its own frames, 17.5 times a second.
  std::vector<TimedKey> late;
  for (const TimedKey& key : rest) {
    if (key.time >= kUnitsPerSecond) late.push_back(key);
  }
  EXPECT_GE(Count(late, "d"), 34);
  EXPECT_GE(Count(late, "6"), 34);
  EXPECT_EQ(Count(single, "d"), 1 + 43);  // the press, then from 0.54 s every second frame
  for (std::size_t i = 1; i < late.size(); ++i) EXPECT_NE(late[i].time, late[i - 1].time) << "one key a frame";
}

}  // namespace

namespace {

// Online a key reaches the screen a delay after it entered the buffer: its
// press is told then, once, and none is kept past it.
TEST(LiveKeys, EachPressIsToldOnceWhenItsKeyHasEnteredTheGame) {
  platform::sdl::WallPacer pacer;
  platform::sdl::LiveKeys keys(pacer);
  const Time delay = 2 * kFrame;
  keys.HandleKeyEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q));
  keys.HandleKeyEvent(TextEvent("q"));
  keys.HandleKeyEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_Q, SDLK_q));
  Frames(keys, kFrame, 2 * kFrame);  // taken at the first frame
  EXPECT_TRUE(keys.TakeKeyToScreenTimes(2 * kFrame - delay).empty()) << "not yet in the game";
  EXPECT_EQ(keys.TakeKeyToScreenTimes(3 * kFrame - delay).size(), 1u);
  EXPECT_TRUE(keys.TakeKeyToScreenTimes(10 * kFrame).empty()) << "told once";
}

}  // namespace
