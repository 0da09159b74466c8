#pragma once
// Screen image files: a 7-byte header (0xFD, segment, offset, length) and a
// raw body. Every picture, the scratch files and the tank pictures use them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/game_state.h"

inline constexpr int kScreenImageLength = 63999;

// The header and the longest body its length word can give: a larger file is
// no screen image.
inline constexpr std::size_t kMaxImageFileBytes = 7 + 65535;

// The whole file; "File not found" when it is missing, "Illegal function call"
// when it is larger than a screen image file can be.
std::vector<std::uint8_t> ReadImageFile(const std::string& path);
void SaveImageFile(const std::string& path, const Surface& surface, long bytePosition, long length);
void LoadImageFile(const std::string& path, Surface& surface, long bytePosition);
void LoadScreen(const std::string& name, Surface& surface, int origin);
void SaveScreen(const std::string& name, const Surface& surface, int origin);
void CopyPage(const Surface& source, Surface& destination, const std::string& tempFile);
