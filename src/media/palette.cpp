#include "media/palette.h"
#include "platform/platform.h"

void LoadPalette(const std::string&) { platform::FatalExit("LoadPalette not built yet"); }
void ApplyPalette() { platform::FatalExit("ApplyPalette not built yet"); }
void BlankPalette() { platform::FatalExit("BlankPalette not built yet"); }
void ReadDacPalette() { platform::FatalExit("ReadDacPalette not built yet"); }
void FadeIn() { platform::FatalExit("FadeIn not built yet"); }
void FadeOut() { platform::FatalExit("FadeOut not built yet"); }
void WriteTextRamp(int) { platform::FatalExit("WriteTextRamp not built yet"); }
void SetDacEntry(int, int, int, int) { platform::FatalExit("SetDacEntry not built yet"); }
