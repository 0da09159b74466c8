#include "media/music.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/game_fixture.h"

namespace {

using Tones = std::vector<std::string>;

// The "tone HZ ON OFF" arguments of notes all sounding on and off the same units.
Tones Notes(const std::vector<int>& hertz, const std::string& onOff) {
  Tones tones;
  for (int hz : hertz) tones.push_back(std::to_string(hz) + " " + onOff);
  return tones;
}

struct Played {
  Tones tones;
  double seconds = 0;  // virtual time PlayTune took: the sounding and silent units of what it waited for
};

// Plays the tunes one after another in a fresh run, from the start settings; spaced,
// each once the sound before it has ended, so that no background tune starts late.
std::vector<Played> PlayAll(const std::vector<std::string>& tunes, bool spaced = false) {
  std::vector<Played> played;
  RunHeadless({}, [&] {
    ResetMusicPlayer();
    for (const std::string& tune : tunes) {
      if (spaced) platform::WaitTonesPlayed();
      const std::size_t before = platform::headless::Trace().size();
      const double start = platform::headless::Now();
      PlayTune(tune);
      const std::vector<std::string> trace(platform::headless::Trace().begin() + static_cast<long>(before),
                                           platform::headless::Trace().end());
      played.push_back({TraceEvents(trace, "tone"), platform::headless::Now() - start});
    }
  });
  return played;
}

TEST(Music, TheGamesTunesPlayTheirNotesInTurn) {
  struct Case {
    std::string tune;
    Tones tones;
    double seconds;
  };
  const std::vector<Case> cases = {
      {"o0l32t255cdefgab>cdefgb",
       Notes({65, 73, 82, 87, 98, 110, 123, 131, 147, 165, 175, 196, 247}, "9 1"), 13 * 10 / 400.0},
      {"mbo1t200l64agfedc", Notes({220, 196, 175, 165, 147, 131}, "6 0"), 0},
      {"mbt255l64o1cgabo3ao2ef", Notes({131, 196, 220, 247, 880, 330, 349}, "4 0"), 0},
      {"mbt255l64o1cgcgcg", Notes({131, 196, 131, 196, 131, 196}, "4 0"), 0},
      {"mbo2t255l64abgfbgcbcgabcgagbggbacggbaa",
       Notes({440, 494, 392, 349, 494, 392, 262, 494, 262, 392, 440, 494, 262, 392,
              440, 392, 494, 392, 392, 494, 440, 262, 392, 392, 494, 440, 440},
             "4 0"),
       0},
      // No mode command: the background mode of the tunes before still holds.
      {"t255l64o6ccc", Notes({4186, 4186, 4186}, "4 0"), 0},
  };
  std::vector<std::string> tunes;
  for (const Case& c : cases) tunes.push_back(c.tune);
  const std::vector<Played> played = PlayAll(tunes, true);
  ASSERT_EQ(played.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(played[i].tones, cases[i].tones) << cases[i].tune;
    EXPECT_NEAR(played[i].seconds, cases[i].seconds, 1e-3) << cases[i].tune;
  }
}

TEST(Music, TheRestOfTheMacroLanguage) {
  struct Case {
    std::string tune;
    Tones tones;
  };
  // From the start settings: tempo 120, length 4 (200 units: 175 on, 25 off), octave 4.
  const std::vector<Case> cases = {
      {"o2a", {"440 175 25"}},
      {"O2 A 8", {"440 87 12"}},
      {"o2a#b-a+", {"466 175 25", "466 175 25", "466 175 25"}},
      {"o2c-", {"247 175 25"}},
      {"o2b#", {"523 175 25"}},
      {"o2a.", {"440 262 37"}},
      {"o2a8..", {"440 196 28"}},
      {"l8p4r8.", {"0 0 200", "0 0 150"}},
      {"n34n0", {"440 175 25", "0 0 200"}},
      {"n1n84", {"65 175 25", "7902 175 25"}},
      {"mlo2amso2amno2a", {"440 200 0", "440 150 50", "440 175 25"}},
      {"o3<a", {"440 175 25"}},
      {"o6>c", {"4186 175 25"}},
      {"o0<c", {"65 175 25"}},
      {"t255l64a", {"1760 4 0"}},
  };
  for (const Case& c : cases) {
    const std::vector<Played> played = PlayAll({c.tune});
    EXPECT_EQ(played.at(0).tones, c.tones) << c.tune;
  }
}

TEST(Music, SettingsCarryFromTuneToTuneUntilReset) {
  const std::vector<Played> played = PlayAll({"mbo2t240l16msc", "d", "mfa", "mba"});
  EXPECT_EQ(played[1].tones, Tones{"294 18 6"});
  EXPECT_DOUBLE_EQ(played[1].seconds, 0);
  // Back in the foreground a tune waits for the whole queue, its own note last.
  EXPECT_NEAR(played[2].seconds, 3 * (18 + 6) / 400.0, 1e-3);
  EXPECT_DOUBLE_EQ(played[3].seconds, 0);

  const GameRun run = RunHeadless({}, [] {
    PlayTune("mbo2t240l8ms");
    ResetMusicPlayer();
    PlayTune("a");
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(TraceEvents(run.trace, "tone"), Tones{"1760 175 25"});
  EXPECT_NEAR(platform::headless::Now(), 0.5, 1e-3) << "the start mode is the foreground";
}

TEST(Music, MalformedTunesAreFatal) {
  for (const std::string tune : {"x", "o7", "o", "t31", "t256", "l0", "l65", "n85", "p0", "mx", "o0c-", "o6b#",
                                 ".", "a#8x"}) {
    const GameRun run = RunHeadless({}, [&] {
      ResetMusicPlayer();
      PlayTune(tune);
    });
    EXPECT_EQ(run.status, 1) << tune;
    EXPECT_EQ(TraceEvents(run.trace, "fatal"), std::vector<std::string>{"Illegal function call: " + tune}) << tune;
  }
}

// Background tunes started faster than they play queue behind each other until
// a tenth of a second of sound waits; later ones are dropped whole, never cut.
TEST(Music, ABackgroundTuneThatWouldStartLateIsDroppedWhole) {
  const std::string tune = "mbt120l4cde";          // three notes of 1/2 s
  const std::string shortTune = "mbt255l64cdefg";  // five notes of 4/400 s: 1/20 s
  std::vector<std::size_t> heard;
  std::vector<double> queued;
  RunHeadless({}, [&] {
    ResetMusicPlayer();
    for (int n = 0; n < 3; ++n) {
      PlayTune(tune);
      heard.push_back(TraceEvents(platform::headless::Trace(), "tone").size());
    }
    platform::BusyWait(1'015'000);  // 1.45 s
    PlayTune(tune);
    heard.push_back(TraceEvents(platform::headless::Trace(), "tone").size());
    platform::WaitTonesPlayed();
    for (int n = 0; n < 40; ++n) PlayTune(shortTune);
    heard.push_back(TraceEvents(platform::headless::Trace(), "tone").size());
    queued.push_back(platform::TonesQueuedSeconds());
  });
  // The first tune plays; the next two would start 1.5 s late; after 1.45 s only 0.05 s is left.
  EXPECT_EQ(heard[0], 3u);
  EXPECT_EQ(heard[1], 3u);
  EXPECT_EQ(heard[2], 3u);
  EXPECT_EQ(heard[3], 6u);
  // 40 short tunes at once: the queue takes them while it holds a tenth of a second or less.
  EXPECT_EQ(heard[4], 6u + 5u * 3u);
  EXPECT_DOUBLE_EQ(queued[0], 0.15);
}

}  // namespace
