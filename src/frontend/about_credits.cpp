#include "frontend/about_credits.h"
#include "platform/platform.h"

void AboutLeft() { platform::FatalExit("AboutLeft not built yet"); }
void AboutRight() { platform::FatalExit("AboutRight not built yet"); }
void RunClosingSequence() { platform::FatalExit("RunClosingSequence not built yet"); }
