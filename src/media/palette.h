#pragma once
// PaletteTable, the DAC, and the fades between them.

#include <string>

void LoadPalette(const std::string& name);
void ApplyPalette();
void BlankPalette();
void ReadDacPalette();
void FadeIn();
void FadeOut();
void WriteTextRamp(int shift);
void SetDacEntry(int index, int red, int green, int blue);
