#pragma once
// The few calls on the operating system's files and processes that the game's
// own file handling is built on, each small enough to be given another
// system's body beside this one.

#include <cstddef>
#include <cstdio>
#include <string>

namespace platform::common {

// Creates path for writing only if nothing lies there, never following a link
// planted at that name; nullptr (errno set) when it cannot.
std::FILE* CreateNewFile(const std::string& path);

// Renames from over to, at once: a reader sees the old file or the new one.
bool RenameFile(const std::string& from, const std::string& to);

// Gives the file from a second name to, only if nothing lies there; false (errno EEXIST when taken) otherwise.
bool AddName(const std::string& from, const std::string& to);

// Removes the name itself; a link is removed, never what it points to.
bool RemoveName(const std::string& path);

// The identity of this process, as temporary names carry it.
long ProcessId();
// Whether a process of that number still runs (also one this user may not signal).
bool ProcessRuns(long pid);

enum class FileKind { Missing, Regular, Directory, Link, Other };
// What lies at the name itself, links not followed.
FileKind KindAt(const std::string& path);

// Opens an existing file to read only when it is a regular file, even when a
// link leads there: never blocks on a FIFO or a device. Empty error on success.
std::FILE* OpenRegularFile(const std::string& path, std::string& error);

}  // namespace platform::common
