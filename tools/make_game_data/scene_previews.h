#pragma once
// Previews of the pictures as the game shows them, drawn by the game's own
// code from the files just written: the selection screen with its tanks,
// icons and markers, the battlefields with tanks, shots and status markers,
// the menu pages with marker and values.

#include <string>

void WriteScenePreviews(const std::string& gameDir, const std::string& previewDir);
