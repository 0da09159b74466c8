#include "media/screen_files.h"
#include "platform/platform.h"

void SaveImageFile(const std::string&, const Surface&, long, long) { platform::FatalExit("SaveImageFile not built yet"); }
void LoadImageFile(const std::string&, Surface&, long) { platform::FatalExit("LoadImageFile not built yet"); }
void LoadScreen(const std::string&, Surface&, int) { platform::FatalExit("LoadScreen not built yet"); }
void SaveScreen(const std::string&, const Surface&, int) { platform::FatalExit("SaveScreen not built yet"); }
void CopyPage(const Surface&, Surface&, const std::string&) { platform::FatalExit("CopyPage not built yet"); }
