#include "frontend/special_selection.h"
#include "platform/platform.h"

void DrawSpecialIcons() { platform::FatalExit("DrawSpecialIcons not built yet"); }
bool ChooseSpecials(int, int) { platform::FatalExit("ChooseSpecials not built yet"); }
