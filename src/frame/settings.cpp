#include "frame/settings.h"
#include "platform/platform.h"

void ReadSettings() { platform::FatalExit("ReadSettings not built yet"); }
void WriteSettings() { platform::FatalExit("WriteSettings not built yet"); }
