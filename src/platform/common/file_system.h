#pragma once
// The few calls on the operating system's files, processes and clock that the
// game's own file handling is built on, each with a POSIX and a Windows body.
// Paths are UTF-8 on every system.

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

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

// fopen for a UTF-8 path.
std::FILE* OpenFile(const std::string& path, const char* mode);

// A path from its UTF-8 name: on Windows a narrow name would be read in the ANSI code page.
std::filesystem::path Utf8Path(const std::string& path);

// Whether this process may write the existing file: tried, not asked. On Windows a file
// marked read-only counts as not writable even where the open would pass (Wine as root).
bool WritableFile(const std::string& path);

struct ProgramRun {
  bool started = false;
  int status = 0;        // the exit status once started; 128 + the signal when killed by one
  bool missing = false;  // not started because there is no such program
  std::string failure;   // why it did not start otherwise
};

// Runs dir/program with no arguments in dir and waits for its end.
ProgramRun RunProgramIn(const std::string& dir, const std::string& program);

// The local calendar time of a moment.
std::tm LocalTime(std::time_t moment);

// The program's arguments in UTF-8: Windows hands main() them in the ANSI code page.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace platform::common
