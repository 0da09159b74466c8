#pragma once
// The game's number rules: a single stored into an integer rounds to the
// nearest, halves to even; floor rounds down; 16-bit values wrap.

#include <cmath>
#include <cstdint>
#include <limits>

// A whole double as a long; beyond long's range (where the cast alone is
// undefined) it saturates, and NaN gives 0.
inline long WholeToLong(double whole) {
  // The largest long rounds up to a power of two as a double: one past the end.
  constexpr double kLongEnd = static_cast<double>(std::numeric_limits<long>::max());
  if (std::isnan(whole)) return 0;
  if (whole >= kLongEnd) return std::numeric_limits<long>::max();
  if (whole < -kLongEnd) return std::numeric_limits<long>::min();
  return static_cast<long>(whole);
}

// Rounds to the nearest integer, halves to even, as an integer store does; the
// remainder modulo 65,536 keeps the wrap exact for doubles beyond long's range.
inline std::int16_t Cint(double value) {
  return static_cast<std::int16_t>(WholeToLong(std::fmod(std::nearbyint(value), 65536.0)));
}

// Like Cint, without narrowing, for values that may leave the 16-bit range.
inline long RoundHalfEven(double value) { return WholeToLong(std::nearbyint(value)); }

inline long FloorInt(double value) { return WholeToLong(std::floor(value)); }

// Stores an int into a 16-bit field with the wrap-around of the original.
inline std::int16_t Wrap16(long value) { return static_cast<std::int16_t>(value); }
