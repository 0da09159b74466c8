#include "battle/tanks.h"
#include "platform/platform.h"

void DrawTank(int, int, int, int) { platform::FatalExit("DrawTank not built yet"); }
int TankPixelHit(int, int, int) { platform::FatalExit("TankPixelHit not built yet"); }
void LowerHealthBar(int, int) { platform::FatalExit("LowerHealthBar not built yet"); }
