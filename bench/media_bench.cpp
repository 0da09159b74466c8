/*
 * Times loading a screen picture, copying a page to video memory, drawing one glyph and fading the
 * palette, without a real window. Each benchmark hands its whole loop to InGame as the body of a
 * headless run, so making the directory and any preparation ahead of the loop stay outside the
 * timing. The page and palette they work on belong to the shared game state.
 */
#include <benchmark/benchmark.h>

#include <functional>

#include "frame/game_state.h"
#include "media/glyph_text.h"
#include "media/palette.h"
#include "media/screen_files.h"
#include "media/surfaces.h"
#include "platform/headless/headless.h"
#include "support/game_fixture.h"

namespace {

// Runs body in a fresh copy of the game directory on the headless backend.
void InGame(benchmark::State& state, const std::function<void()>& body) {
  platform::headless::Options options;
  options.dir = MakeGameDir();
  options.until = 1e9;
  // A run that ends with another status is reported as an error, so its timings do not pass as
  // results.
  if (RunHeadless(options, body).status != 0) state.SkipWithError("the run did not end cleanly");
}

void CopyPageToScreen(benchmark::State& state) {
  InGame(state, [&] {
    // Loaded once ahead of the loop, so that only the copy is timed.
    LoadScreen("menuscn", game.WorkPage, 0);
    for (auto _ : state) {
      CopyPage(game.WorkPage, VideoMemory(), "tempsave.pcx");
      // Using a byte of the destination keeps the compiler from dropping the work as unused.
      benchmark::DoNotOptimize(VideoMemory()[32000]);
    }
  });
}

void LoadScreenPicture(benchmark::State& state) {
  InGame(state, [&] {
    for (auto _ : state) {
      LoadScreen("menuscn", game.WorkPage, 0);
      benchmark::DoNotOptimize(game.WorkPage[32000]);
    }
  });
}

void GlyphCharacter(benchmark::State& state) {
  InGame(state, [&] {
    for (auto _ : state) {
      DrawGlyphText("A", 10, 8, game.WorkPage, 0);
      benchmark::DoNotOptimize(game.WorkPage[0]);
    }
  });
}

// Every level 1: the fade is one pass that darkens all 768 levels and one that finds nothing left.
void FadeOutPasses(benchmark::State& state) {
  InGame(state, [&] {
    for (int component = 1; component <= 3; ++component) game.PaletteTable[component].fill(1);
    // Each fade counts as two items below, so the reported rate is in passes, not whole fades.
    for (auto _ : state) FadeOut();
    state.SetItemsProcessed(2 * state.iterations());
  });
}

}  // namespace

BENCHMARK(CopyPageToScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadScreenPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(GlyphCharacter)->Unit(benchmark::kMicrosecond);
BENCHMARK(FadeOutPasses)->Unit(benchmark::kMicrosecond);
