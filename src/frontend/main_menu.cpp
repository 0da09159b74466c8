#include "frontend/main_menu.h"
#include "platform/platform.h"

void RunMenu() { platform::FatalExit("RunMenu not built yet"); }
