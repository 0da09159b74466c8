#include "media/surfaces.h"
#include "platform/platform.h"

Surface& VideoMemory() { return platform::VideoMemory(); }
void PlotPixel(Surface&, int, int, int, int) { platform::FatalExit("PlotPixel not built yet"); }
int ReadPixel(const Surface&, int, int, int) { platform::FatalExit("ReadPixel not built yet"); }
void ClearScreen() { platform::FatalExit("ClearScreen not built yet"); }
void ScreenPoint(int, int, int) { platform::FatalExit("ScreenPoint not built yet"); }
void ScreenLine(int, int, int, int, int, int) { platform::FatalExit("ScreenLine not built yet"); }
void ScreenCircle(int, int, int, int) { platform::FatalExit("ScreenCircle not built yet"); }
int ScreenReadPoint(int, int) { platform::FatalExit("ScreenReadPoint not built yet"); }
void GetBlock(int, int, int, int, BlockBuffer&) { platform::FatalExit("GetBlock not built yet"); }
void PutBlock(int, int, const BlockBuffer&) { platform::FatalExit("PutBlock not built yet"); }
void SetTextColour(int) { platform::FatalExit("SetTextColour not built yet"); }
void SetTextCursor(int, int) { platform::FatalExit("SetTextCursor not built yet"); }
void PrintText(const std::string&) { platform::FatalExit("PrintText not built yet"); }
