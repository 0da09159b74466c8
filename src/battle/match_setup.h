#pragma once
// One whole match: selection, set-up, the frame loop, the result, the return to the menu.

void RunBattle();
