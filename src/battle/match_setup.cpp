#include "battle/match_setup.h"
#include "platform/platform.h"

void RunBattle() { platform::FatalExit("RunBattle not built yet"); }
