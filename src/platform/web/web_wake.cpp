/*
 * Suspends the caller on a promise that the timer or Wake resolves, whichever comes first.
 */
#include "platform/web/web_wake.h"

#include <emscripten.h>

namespace platform::web {
namespace {

// clang-format off
EM_ASYNC_JS(void, SleepInPage, (double ms), {
  await new Promise(resolve => {
    let timer = 0;
    const wake = () => {
      clearTimeout(timer);
      Module.gravlokWake = null;
      resolve();
    };
    timer = setTimeout(wake, ms);
    Module.gravlokWake = wake;
  });
});

// Does nothing between sleeps, when no hook is set; such a wake is not remembered.
EM_JS(void, WakeInPage, (), {
  if (Module.gravlokWake) Module.gravlokWake();
});
// clang-format on

}  // namespace

void SleepOrWake(double ms) { SleepInPage(ms); }

void Wake() { WakeInPage(); }

}  // namespace platform::web
