/*
 * Answers every character code with one shared, all-zero 8-byte glyph.
 */
#include "media/adapter_font.h"

const AdapterGlyph& AdapterFontGlyph(unsigned char) { static const AdapterGlyph blank{}; return blank; }
