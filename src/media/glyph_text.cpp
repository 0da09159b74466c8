#include "media/glyph_text.h"
#include "platform/platform.h"

void DrawGlyphText(const std::string&, float, float, Surface&, int) { platform::FatalExit("DrawGlyphText not built yet"); }
