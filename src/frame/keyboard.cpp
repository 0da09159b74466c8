#include "frame/keyboard.h"
#include "platform/platform.h"

std::string LowerCaseKey(std::string key) { return key; }
std::string PollKeyLowered() { return platform::PollKey(); }
void ReadKey() { platform::FatalExit("ReadKey not built yet"); }
void FlushKeyboard() { platform::FatalExit("FlushKeyboard not built yet"); }
