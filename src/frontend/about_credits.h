#pragma once
// The about pages and the closing credits, which save the settings and end the program.

void AboutLeft();
void AboutRight();
[[noreturn]] void RunClosingSequence();
