#pragma once
// Reading and replacing whole files by their path on disk.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::common {

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);

// Writes a temporary file beside the target and renames it over the target once
// complete, so a reader (or the next start) sees the old file or the new one, never half.
bool ReplaceWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace platform::common
