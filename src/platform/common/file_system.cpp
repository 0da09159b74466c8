/*
 * Wraps file, process and clock calls in two parallel sets of bodies, one picked at compile time.
 * The Windows set turns each UTF-8 name into UTF-16 first and, where a call reports through
 * GetLastError, translates that to errno so callers can read failures one way. The POSIX set hands
 * the bytes over unchanged. Nothing is kept between calls; an opened FILE belongs to the caller,
 * and descriptors and handles used on the way are closed here.
 */
#include "platform/common/file_system.h"

#include <cerrno>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn, so a started program inherits this process's environment.
extern char** environ;
#endif

namespace platform::common {

#ifdef _WIN32

namespace {

// Bytes that are no UTF-8 become U+FFFD: such a name is simply not found, never an exception.
std::wstring Wide(const std::string& text) {
  // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered before the
  // call.
  if (text.empty()) return {};
  // The first call only measures. With an explicit length no terminator is counted, so size is
  // exactly the number of UTF-16 units.
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// errno for the last failed Windows call, as the callers' messages read it.
void SetErrno() {
  // Must run straight after the failed call, since a later Windows call may overwrite the last
  // error.
  const DWORD error = GetLastError();
  // Callers can tell a taken name and a missing one apart; every other error is reported as
  // EACCES.
  errno = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? EEXIST
          : error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT
                                                                            : EACCES;
}

}  // namespace

std::filesystem::path Utf8Path(const std::string& path) { return std::filesystem::path(Wide(path)); }

std::FILE* CreateNewFile(const std::string& path) {
  // _O_EXCL with _O_CREAT makes the existence test and the creation one step, so two processes
  // cannot both get the file.
  const int fd = _wopen(Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = _fdopen(fd, "wb");
  // Until _fdopen succeeds the descriptor is still owned here; afterwards fclose on the stream
  // closes it.
  if (file == nullptr) _close(fd);
  return file;
}

bool RenameFile(const std::string& from, const std::string& to) {
  // std::rename refuses an existing target on Windows; this replaces it as POSIX does.
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  SetErrno();
  return false;
}

bool AddName(const std::string& from, const std::string& to) {
  if (CreateHardLinkW(Wide(to).c_str(), Wide(from).c_str(), nullptr)) return true;
  SetErrno();
  return false;
}

bool RemoveName(const std::string& path) { return _wunlink(Wide(path).c_str()) == 0; }

long ProcessId() { return static_cast<long>(GetCurrentProcessId()); }

bool ProcessRuns(long pid) {
  if (pid <= 0) return false;
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  // Being refused access proves that the process exists; other failures count as not running.
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  // A process handle becomes signalled when the process ends, so a wait of zero that times out
  // means it still runs.
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

FileKind KindAt(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
  // Tested before the directory bit because a link to a directory carries both attributes.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return FileKind::Link;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileKind::Directory;
  return FileKind::Regular;
}

std::FILE* OpenRegularFile(const std::string& path, std::string& error) {
  const std::wstring name = Wide(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  // Checked before opening so that the caller gets a clear reason instead of the general error a
  // failed open would give.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = "it is a directory";
    return nullptr;
  }
  std::FILE* file = _wfopen(name.c_str(), L"rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return nullptr;
  }
  // Names such as NUL or COM1 open devices, never files.
  if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
    error = "it is not a regular file";
    std::fclose(file);
    return nullptr;
  }
  return file;
}

std::FILE* OpenFile(const std::string& path, const char* mode) { return _wfopen(Wide(path).c_str(), Wide(mode).c_str()); }

bool WritableFile(const std::string& path) {
  const std::wstring name = Wide(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
  // OPEN_EXISTING neither creates nor truncates, so the trial leaves the contents alone. The share
  // flags let it pass while others have the file open, if they share writing too.
  const HANDLE file =
      CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

ProgramRun RunProgramIn(const std::string& dir, const std::string& program) {
  ProgramRun run;
  std::wstring path = Wide(dir + "\\" + program);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    run.missing = true;
    return run;
  }
  // The quotes keep a path with spaces together as one argument. CreateProcessW may write into
  // this buffer, so it has to be a modifiable string.
  std::wstring commandLine = L"\"" + path + L"\"";
  const std::wstring workDir = Wide(dir);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, workDir.c_str(),
                      &startup, &process)) {
    run.failure = "error " + std::to_string(GetLastError());
    return run;
  }
  // Blocks without a time limit; the exit code is final only after the process has ended.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  run.started = true;
  run.status = static_cast<int>(status);
  return run;
}

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  // The Windows function takes the result first and the moment second, the reverse of localtime_r
  // below.
  localtime_s(&local, &moment);
  return local;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // If Windows cannot split the command line, the arguments main() received are used as they are.
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    // With a length of -1 the size includes the terminator: "abc" measures 4 and needs a string of
    // 3. A failed measurement gives an empty argument.
    std::string argument(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), size, nullptr, nullptr);
    arguments.push_back(argument);
  }
  LocalFree(wide);
  return arguments;
}

#else

std::filesystem::path Utf8Path(const std::string& path) { return std::filesystem::path(path); }

std::FILE* CreateNewFile(const std::string& path) {
  // O_EXCL refuses any existing name, a dangling link included. The mode 0644 is further reduced
  // by the process's umask.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) ::close(fd);
  return file;
}

bool RenameFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool AddName(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()) == 0; }

bool RemoveName(const std::string& path) { return ::unlink(path.c_str()) == 0; }

long ProcessId() { return static_cast<long>(::getpid()); }

bool ProcessRuns(long pid) {
  // A number that does not survive the cast to pid_t would name another process: with a 32-bit
  // pid_t, 4294967297 would turn into 1.
  if (pid <= 0 || static_cast<long>(static_cast<pid_t>(pid)) != pid) return false;
  // Signal 0 delivers nothing and only tests whether the process can be signalled; EPERM means it
  // exists but belongs to someone else.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

FileKind KindAt(const std::string& path) {
  struct stat facts {};
  // Any lstat failure counts as Missing, including a folder that may not be searched.
  if (::lstat(path.c_str(), &facts) != 0) return FileKind::Missing;
  if (S_ISREG(facts.st_mode)) return FileKind::Regular;
  if (S_ISDIR(facts.st_mode)) return FileKind::Directory;
  if (S_ISLNK(facts.st_mode)) return FileKind::Link;
  return FileKind::Other;
}

std::FILE* OpenRegularFile(const std::string& path, std::string& error) {
  // Non-blocking, so a FIFO opens at once and is refused below instead of waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  struct stat facts {};
  // The open descriptor is examined, not the name, so the answer holds for the very file that will
  // be read even if the name changes meanwhile.
  if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
    error = S_ISDIR(facts.st_mode) ? "it is a directory" : "it is not a regular file";
    ::close(fd);
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // The non-blocking flag was needed only for the open; clearing it gives the stream ordinary
  // reads.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool WritableFile(const std::string& path) {
  // "r+b" asks for write access but neither creates nor empties the file.
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

#ifdef __EMSCRIPTEN__
// A page starts no programs of its own: the game goes on as without one.
ProgramRun RunProgramIn(const std::string&, const std::string&) {
  ProgramRun run;
  run.missing = true;
  return run;
}
#else
ProgramRun RunProgramIn(const std::string& dir, const std::string& program) {
  ProgramRun run;
  // The path is relative to dir, because the child changes directory before the program is looked
  // up.
  const std::string path = "./" + program;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  // argv wants modifiable, terminated characters, so the name is copied into a buffer that
  // outlives the spawn call.
  std::vector<char> name(program.begin(), program.end());
  name.push_back('\0');
  char* argv[] = {name.data(), nullptr};
  pid_t pid = 0;
  // posix_spawn returns the error number itself, so failure is tested and described instead of
  // errno.
  const int failure = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) {
    run.missing = failure == ENOENT;
    run.failure = std::strerror(failure);
    return run;
  }
  int status = 0;
  // A signal handled by this process may interrupt the wait; EINTR therefore repeats it.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      run.failure = std::strerror(errno);
      return run;
    }
  }
  run.started = true;
  // A program that exits with 3 gives 3; one killed by signal 9 gives 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}
#endif

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return local;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

#endif

}  // namespace platform::common
