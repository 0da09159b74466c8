#include <benchmark/benchmark.h>

#include <string>

#include "support/game_fixture.h"

namespace {

// The human picks tank and special against the computer, then fires every half second.
std::string MatchScript() {
  std::string script = "9 enter\n11 enter\n12 5\n";
  for (int n = 0; n < 80; ++n) script += std::to_string(15 + n / 2.0) + " 5\n";
  return script;
}

// A whole headless session: title, menu, selection and a minute of a match, all of it on virtual time.
void HeadlessSession(benchmark::State& state) {
  const std::string dir = MakeGameDir();
  const std::string script = MatchScript();
  for (auto _ : state) {
    const GameRun run = RunGameIn(dir, script, 60);
    if (run.status != 3) state.SkipWithError("the session ended early");
  }
}

}  // namespace

BENCHMARK(HeadlessSession)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
