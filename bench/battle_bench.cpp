#include <benchmark/benchmark.h>

#include "battle/battle_loop.h"
#include "battle/weapons.h"
#include "frame/game_state.h"
#include "platform/headless/headless.h"
#include "support/battle_setup.h"

namespace {

// Both rings full of every flying kind, spread over the field; with a hit,
// player 1's first slot is about to strike player 2 and lower its bar.
void FillShots(bool hit) {
  const int kinds[] = {1, 2, 3, 4, 5, 6, 9};
  for (int p = 1; p <= 2; ++p) {
    for (int s = 1; s <= 22; ++s) {
      const int kind = kinds[s % 7];
      ShotSlot& slot = game.shots[p][s];
      slot = ShotSlot{};
      slot.x = static_cast<std::int16_t>(30 + 11 * s);
      slot.y = static_cast<std::int16_t>(p == 1 ? 20 + 3 * s : 120 + 3 * s);
      slot.dx = static_cast<std::int16_t>(p == 1 ? 1 : -1);
      slot.state = 1;
      slot.kind = static_cast<std::int16_t>(kind);
      slot.angle = static_cast<std::int16_t>(10 * s);
      slot.speed = game.weaponTable.speed[kind];
      slot.flightKind = 6;
    }
  }
  if (hit) game.shots[1][1] = ShotSlot{236, 100, 1, 0, 1, 0, 1, 0, 5, 0};
}

// Runs frame once per iteration on the headless backend with 44 live slots.
template <typename Frame>
void MeasureFrames(benchmark::State& state, bool hit, Frame frame) {
  platform::headless::Options options;
  options.dir = MakeBattleDir();
  options.until = 1e9;
  RunHeadless(options, [&] {
    SetUpBattle();
    const std::array<PlayerState, kPlayers> players = game.players;
    for (auto _ : state) {
      game.players = players;
      FillShots(hit);
      frame();
      benchmark::DoNotOptimize(game.players[2].health);
    }
    if (game.players[2].health != players[2].health - (hit ? 4 : 0)) state.SkipWithError("unexpected hits");
  });
}

// The whole frame of the loop, file transfers included; a hit lowers a bar.
void BattleFrameWithHit(benchmark::State& state) { MeasureFrames(state, true, RunBattleFrame); }

// The same frame when nothing hits: no bar to lower.
void BattleFrameNoHit(benchmark::State& state) { MeasureFrames(state, false, RunBattleFrame); }

// Only the shots' flight, drawing and hit tests of both players, without any file.
void ShotsOfOneFrame(benchmark::State& state) {
  MeasureFrames(state, false, [] {
    for (int p = 1; p <= 2; ++p) RunShots(p);
  });
}

}  // namespace

BENCHMARK(BattleFrameWithHit)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BattleFrameNoHit)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(ShotsOfOneFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
