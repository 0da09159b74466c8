#pragma once
// The title banner: five text rows of block characters spelling the game's name.

#include <array>
#include <string>

inline constexpr int kBannerRows = 5;

const std::array<std::string, kBannerRows>& TitleBanner();
