#pragma once
// The game's own random numbers: a fixed algorithm, so the same seed gives the
// same numbers on every machine.

void SeedRandom(double seconds);

// Uniform in [0, 1).
float Rnd();
