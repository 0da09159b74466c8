/*
 * Turns a note given in speaker units into hertz and seconds and hands it to the page's tone
 * function.
 */
#include <emscripten.h>

#include "platform/common/speaker.h"
#include "platform/web/web_backend.h"

namespace platform::web {
namespace {

// clang-format off
EM_JS(void, QueueNote, (double hertz, double sounding, double silent), {
  Module.page.tone(hertz, sounding, silent);
});
// clang-format on

}  // namespace

void PageSpeaker::Play(int hertz, int soundingUnits, int silentUnits) {
  // A unit lasts 1/400 s, so 6 become 0.015 s; zero or less gives no time.
  const auto seconds = [](int units) { return units > 0 ? units / 400.0 : 0.0; };
  QueueNote(common::SpeakerHertz(hertz), seconds(soundingUnits), seconds(silentUnits));
}

}  // namespace platform::web
