#pragma once
// The icons of the Beam, Cluster and Reversal specials: 51 x 36 colour indices.

#include <array>
#include <string>
#include <vector>

inline constexpr int kIconWidth = 51;
inline constexpr int kIconHeight = 36;

// [column][row], 0 transparent.
using Icon = std::array<std::array<int, kIconHeight>, kIconWidth>;

std::vector<Icon> BuildIcons(const std::string& artDir);

// 1,836 numbers, column by column, each column from the top.
std::string IconFileText(const Icon& icon);
