#pragma once
// Reading and replacing whole files by their path on disk.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::common {

// At most maxBytes + 1 bytes of the file: one more than the caller can hold.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t maxBytes);

// The whole of a text file the user names (a key script, a replay); false when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& text);

// The temporary a write of path makes in process pid: "setup.dat.tmp1234".
inline constexpr char kTemporaryMark[] = ".tmp";
std::string TemporaryPath(const std::string& path, long pid);

// Writes a temporary file beside the target and renames it over the target once
// complete, so a reader (or the next start) sees the old file or the new one, never half.
bool ReplaceWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace platform::common
