#pragma once
// The few calls that differ between POSIX systems and Windows, each with a body
// for both. Paths are UTF-8 strings on every system.

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

namespace platform::common {

// This process's number, as the names of its temporary files carry it.
long ProcessId();

// Whether a process of that number still runs (one that is not ours counts too).
bool ProcessRuns(long pid);

struct ProgramRun {
  bool started = false;
  int status = 0;         // the exit status once started; 128 + the signal when killed by one
  bool missing = false;   // not started because there is no such program
  std::string failure;    // why it did not start otherwise
};

// Runs dir/program with no arguments in dir and waits for its end.
ProgramRun RunProgramIn(const std::string& dir, const std::string& program);

// Renames from to `to`, replacing a file of that name.
bool RenameOver(const std::string& from, const std::string& to);

enum class LinkResult { kMade, kExists, kFailed };

// Gives the file `from` the second name `to`, which must not exist yet.
LinkResult LinkNew(const std::string& from, const std::string& to);

// The local calendar time of a moment.
std::tm LocalTime(std::time_t moment);

// A path from its UTF-8 name: on Windows the narrow name would be read in the ANSI code page.
std::filesystem::path Utf8Path(const std::string& path);

// fopen for a UTF-8 path.
std::FILE* OpenFile(const std::string& path, const char* mode);

// Whether this process may write the existing file: tried, not asked. On Windows a file
// marked read-only counts as not writable even where the open would pass (Wine as root).
bool WritableFile(const std::string& path);

}  // namespace platform::common
