#include "frame/fatal_error.h"
#include "platform/platform.h"

void FatalError(const std::string& report, const std::string& subject) { platform::FatalExit(report + ": " + subject); }
