#include "battle/movement.h"
#include "platform/platform.h"

void MoveTank(int, int) { platform::FatalExit("MoveTank not built yet"); }
void SelectWeapon(int, int) { platform::FatalExit("SelectWeapon not built yet"); }
void KeepTankOnField(int) { platform::FatalExit("KeepTankOnField not built yet"); }
