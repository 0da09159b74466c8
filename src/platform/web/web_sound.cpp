#include <emscripten.h>

#include "platform/web/web_backend.h"

namespace platform::web {
namespace {

constexpr long kTimerRate = 1'193'180;

// clang-format off
EM_JS(void, QueueNote, (double hertz, double sounding, double silent), {
  Module.page.tone(hertz, sounding, silent);
});
// clang-format on

}  // namespace

void PageSpeaker::Play(int hertz, int soundingUnits, int silentUnits) {
  // The speaker sounds the timer's divided rate, not the exact frequency asked for.
  const long divisor = hertz > 0 ? kTimerRate / hertz : 0;
  const double sounded = divisor > 0 ? static_cast<double>(kTimerRate) / divisor : 0;
  const auto seconds = [](int units) { return units > 0 ? units / 400.0 : 0.0; };
  QueueNote(sounded, seconds(soundingUnits), seconds(silentUnits));
}

}  // namespace platform::web
