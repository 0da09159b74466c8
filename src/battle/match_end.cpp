#include "battle/match_end.h"
#include "platform/platform.h"

bool BlasterTriggers(int) { platform::FatalExit("BlasterTriggers not built yet"); }
void BlasterFinish(int) { platform::FatalExit("BlasterFinish not built yet"); }
void DrawBlastDisc(int, int, int, int, int, int) { platform::FatalExit("DrawBlastDisc not built yet"); }
void ShowMatchResult() { platform::FatalExit("ShowMatchResult not built yet"); }
void ReturnToMenuScreen() { platform::FatalExit("ReturnToMenuScreen not built yet"); }
