#include "battle/cpu_opponent.h"
#include "platform/platform.h"

std::string CpuOpponentKey() { platform::FatalExit("CpuOpponentKey not built yet"); }
