#include "frontend/title.h"
#include "platform/platform.h"

void RunTitle() { platform::FatalExit("RunTitle not built yet"); }
void ScrollSurfaceUp(int, Surface&) { platform::FatalExit("ScrollSurfaceUp not built yet"); }
