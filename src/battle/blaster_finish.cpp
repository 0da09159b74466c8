#include "battle/blaster_finish.h"
#include "platform/platform.h"

bool BlasterTriggers(int) { platform::FatalExit("BlasterTriggers not built yet"); }
void BlasterFinish(int) { platform::FatalExit("BlasterFinish not built yet"); }
void DrawBlastDisc(int, int, int, int, int, int) { platform::FatalExit("DrawBlastDisc not built yet"); }
