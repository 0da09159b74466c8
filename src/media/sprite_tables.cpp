#include "media/sprite_tables.h"

SpriteTable<2, 5> ShotSprites{};
SpriteTable<8, 5> MissileSprites{};
SpriteTable<2, 6> OrbiterSprites{};
SpriteTable<2, 6> MineSprites{};
SpriteTable<1, 6> BurstSprite{};
void InitSpriteTables() {}
