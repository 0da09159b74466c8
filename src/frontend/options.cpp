#include "frontend/options.h"
#include "platform/platform.h"

void OptionsLeft() { platform::FatalExit("OptionsLeft not built yet"); }
void OptionsRight() { platform::FatalExit("OptionsRight not built yet"); }
void OptionsSelect() { platform::FatalExit("OptionsSelect not built yet"); }
void DrawOptionsPage() { platform::FatalExit("DrawOptionsPage not built yet"); }
