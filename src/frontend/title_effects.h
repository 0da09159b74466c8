#pragma once
// The seven ways the title takes its last picture off the screen.

// effect: 1..7.
void RunClosingEffect(int effect);
