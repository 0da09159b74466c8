#pragma once
// Starts the real game (the SDL window build) from a game directory, as a
// separate process, and waits for it or ends it.

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include <sys/types.h>

// Starts gravlok copied into dir, its standard error into errors; environment
// entries given replace the inherited ones, and an empty value removes one.
pid_t StartSdlGame(const std::filesystem::path& dir, const std::filesystem::path& errors,
                   const std::map<std::string, std::string>& environment);
// Waits up to the limit for the process to end; true with its status when it did.
bool EndedWithin(pid_t pid, std::chrono::milliseconds limit, int& status);
// Kills the process and waits for it.
void StopProcess(pid_t pid);
// The whole text of a file.
std::string FileText(const std::filesystem::path& path);
