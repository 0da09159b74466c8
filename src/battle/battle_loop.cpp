#include "battle/battle_loop.h"
#include "platform/platform.h"

void RunBattleLoop() { platform::FatalExit("RunBattleLoop not built yet"); }
void HandlePlayerKey(int) { platform::FatalExit("HandlePlayerKey not built yet"); }
void DrawHud(int) { platform::FatalExit("DrawHud not built yet"); }
void ShowWorkPage() { platform::FatalExit("ShowWorkPage not built yet"); }
