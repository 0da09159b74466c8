#include "frame/startup.h"
#include "platform/platform.h"

void RunProgram() { platform::FatalExit("RunProgram not built yet"); }
void InitGame() { platform::FatalExit("InitGame not built yet"); }
