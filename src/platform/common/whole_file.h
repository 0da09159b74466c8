#pragma once
// Reading and replacing whole files by their path on disk.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace platform::common {

// At most maxBytes + 1 bytes of a regular file: one more than the caller can hold.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t maxBytes);

// A key script or a replay holds a few bytes a key: hours of play fit many times over.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{8} << 20;
// The whole of a text file the user names (a key script, a replay), a regular
// file of at most kMaxTextFileBytes; false with the reason when it is not.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

// The temporary a write of path makes in process pid: "setup.dat.tmp1234".
inline constexpr char kTemporaryMark[] = ".tmp";
std::string TemporaryPath(const std::string& path, long pid);

// Creates this process's temporary for path, never through a link planted at its name.
std::FILE* CreateTemporary(const std::string& path);

// Writes a temporary file beside the target and renames it over the target once
// complete, so a reader (or the next start) sees the old file or the new one, never half.
bool ReplaceWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace platform::common
