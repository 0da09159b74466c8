#include "battle/weapons.h"
#include "platform/platform.h"

void FireWeapon(int) { platform::FatalExit("FireWeapon not built yet"); }
void SpecialAction(int) { platform::FatalExit("SpecialAction not built yet"); }
void UseSpecial(int) { platform::FatalExit("UseSpecial not built yet"); }
void UpdateShot(int, int, int) { platform::FatalExit("UpdateShot not built yet"); }
void CheckShotBounds(int, int) { platform::FatalExit("CheckShotBounds not built yet"); }
