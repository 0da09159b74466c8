#pragma once
// Screenshots: the 320 x 200 picture on view, as a PNG named by the date and time.

#include <ctime>
#include <string>

#include "platform/common/png_file.h"

namespace platform::common {

// The name a shot is written under before it takes its own (with this process's temporary mark).
inline constexpr char kScreenshotScratch[] = ".screenshot";

// "gravlok-2024-05-17-213005.png"; from the second shot in the same second on, "-2", "-3" ... before ".png".
std::string ScreenshotName(const std::tm& local, int number);

// Writes the picture into dir under the first name of that time not yet taken
// (also by another copy of the game); returns the path, or "" when it cannot.
std::string SaveScreenshot(const std::string& dir, const Surface& video, const DacLevels& dac, const std::tm& local);

}  // namespace platform::common
