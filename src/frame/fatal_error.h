#pragma once
// Every file or data error ends the program: the system's error report and
// what it concerns, on standard error and on the screen, then a key, then exit 1.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kInputPastEnd = "Input past end of file";
inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kSubscriptOutOfRange = "Subscript out of range";
// A file that cannot be written.
inline constexpr const char* kDeviceIoError = "Device I/O error";

[[noreturn]] void FatalError(const std::string& report, const std::string& subject);

// The whole file; a missing one, or one larger than its format holds, is fatal.
std::vector<std::uint8_t> ReadFileOrFail(const std::string& dosPath, std::size_t maxBytes);
