#include "battle/match_end.h"
#include "platform/platform.h"

void ShowMatchResult() { platform::FatalExit("ShowMatchResult not built yet"); }
void ReturnToMenuScreen() { platform::FatalExit("ReturnToMenuScreen not built yet"); }
