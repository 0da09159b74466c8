#pragma once
// Screen image files: a 7-byte header (0xFD, segment, offset, length) and a
// raw body. Every picture, the scratch files and the tank pictures use them.

#include <cstdint>
#include <string>

#include "frame/game_state.h"

inline constexpr int kScreenImageLength = 63999;

void SaveImageFile(const std::string& path, const Surface& surface, long bytePosition, long length);
void LoadImageFile(const std::string& path, Surface& surface, long bytePosition);
void LoadScreen(const std::string& name, Surface& surface, int origin);
void SaveScreen(const std::string& name, const Surface& surface, int origin);
void CopyPage(const Surface& source, Surface& destination, const std::string& tempFile);
