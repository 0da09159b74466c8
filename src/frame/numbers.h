#pragma once
// The game's number rules: a single stored into an integer rounds to the
// nearest, halves to even; floor rounds down; 16-bit values wrap.

#include <cmath>
#include <cstdint>

// Rounds to the nearest integer, halves to even, as an integer store does.
inline std::int16_t Cint(double value) {
  return static_cast<std::int16_t>(static_cast<long>(std::nearbyint(value)));
}

// Like Cint, without narrowing, for values that may leave the 16-bit range.
inline long RoundHalfEven(double value) { return static_cast<long>(std::nearbyint(value)); }

inline long FloorInt(double value) { return static_cast<long>(std::floor(value)); }

// Stores an int into a 16-bit field with the wrap-around of the original.
inline std::int16_t Wrap16(long value) { return static_cast<std::int16_t>(value); }
