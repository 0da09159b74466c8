#pragma once
// Room codes: short enough to read out, drawn from the system's CSPRNG so
// that one room's code tells nothing of another's.

#include <string>
#include <string_view>

namespace relay {

// A fresh code; empty when the system has no randomness to give.
std::string NewRoomCode();
// The code in upper case when it has a code's length and alphabet; empty otherwise.
std::string NormalRoomCode(std::string_view text);

}  // namespace relay
