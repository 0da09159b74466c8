#pragma once
// The computer opponent, which plays player 1 at levels 1..6.

#include <string>

std::string CpuOpponentKey();
