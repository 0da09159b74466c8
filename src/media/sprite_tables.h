#pragma once
// The built-in shot and burst pictures, addressed table[frame][x][y] from 1.

#include <array>
#include <cstdint>

template <int Frames, int Size>
using SpriteTable = std::array<std::array<std::array<std::int16_t, Size + 1>, Size + 1>, Frames + 1>;

extern SpriteTable<2, 5> ShotSprites;
extern SpriteTable<8, 5> MissileSprites;
extern SpriteTable<2, 6> OrbiterSprites;
extern SpriteTable<2, 6> MineSprites;
extern SpriteTable<1, 6> BurstSprite;

void InitSpriteTables();
