#pragma once
// The one way the game sleeps in the page: it hands the browser its turn
// until a timer fires or an event it waits for (a key, a message) wakes it.

namespace platform::web {

// Sleeps up to ms, through Asyncify; Wake() ends the sleep early.
void SleepOrWake(double ms);
// Called from the browser's event handlers while the game sleeps.
void Wake();

}  // namespace platform::web
