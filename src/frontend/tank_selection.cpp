#include "frontend/tank_selection.h"
#include "platform/platform.h"

void TankSelection() { platform::FatalExit("TankSelection not built yet"); }
void LoadTankPicture(int, int, int, int) { platform::FatalExit("LoadTankPicture not built yet"); }
void DrawSelectionMarker(int) { platform::FatalExit("DrawSelectionMarker not built yet"); }
