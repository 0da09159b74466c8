#pragma once
// The game's icon for the desktop: the first tank, in its own colours, on a
// clear ground, at each size of the hicolor theme, and as one Windows icon.

#include <string>

#include "tanks.h"

inline constexpr int kIconSizes[] = {24, 32, 48, 64, 128, 256};

// dir/NxN/apps/gravlok.png for every size.
void WriteDesktopIcons(const std::string& dir, const Tank& tank);

// One .ico file holding every size, for the Windows executable.
void WriteWindowsIcon(const std::string& path, const Tank& tank);
