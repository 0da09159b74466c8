/*
 * Wraps the operating system's process, link, clock and file calls behind one set of functions,
 * with a Windows body and a POSIX body chosen at compile time. Paths arrive as UTF-8: the Windows
 * half widens each one through Wide, while the POSIX half hands the bytes over unchanged. Failures
 * come back as return values or in a ProgramRun. RunProgramIn blocks its caller until the child
 * ends.
 */
#include "platform/common/system_calls.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; the spawn below passes it on so the child inherits
// the environment.
extern char** environ;
#endif

namespace platform::common {

// The char8_t view makes the path constructor decode UTF-8 on every system, whatever the narrow
// code page is.
std::filesystem::path Utf8Path(const std::string& path) {
  const std::u8string_view name(reinterpret_cast<const char8_t*>(path.data()), path.size());
  return std::filesystem::path(name);
}

bool RenameOver(const std::string& from, const std::string& to) {
  // std::rename refuses an existing target on Windows; this one replaces it everywhere.
  std::error_code error;
  std::filesystem::rename(Utf8Path(from), Utf8Path(to), error);
  return !error;
}

#ifdef _WIN32

namespace {

// Converts in two passes, the first only measuring. The explicit length keeps a terminator out of
// the count, and empty text returns early because the call rejects a length of 0.
std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

}  // namespace

long ProcessId() { return static_cast<long>(GetCurrentProcessId()); }

bool ProcessRuns(long pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  // A process object can outlive its process while handles stay open, so opening it proves little.
  // A zero wait times out only while the process still runs.
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

ProgramRun RunProgramIn(const std::string& dir, const std::string& program) {
  ProgramRun run;
  std::wstring path = Wide(dir + "\\" + program);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  // Looked up before the launch, so an absent program is told apart from one that fails to start.
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    run.missing = true;
    return run;
  }
  // Quoted so that a path with spaces stays one argument; CreateProcessW also needs this buffer to
  // be writable.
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
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  run.started = true;
  run.status = static_cast<int>(status);
  return run;
}

LinkResult LinkNew(const std::string& from, const std::string& to) {
  if (CreateHardLinkW(Wide(to).c_str(), Wide(from).c_str(), nullptr)) return LinkResult::kMade;
  const DWORD error = GetLastError();
  // Either code means the name was taken; other errors give kFailed.
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? LinkResult::kExists : LinkResult::kFailed;
}

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_s(&local, &moment);
  return local;
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return _wfopen(Wide(path).c_str(), Wide(mode).c_str());
}

bool WritableFile(const std::string& path) {
  const std::wstring name = Wide(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
  // OPEN_EXISTING neither creates nor empties the file, and the sharing flags allow for others
  // holding it open.
  const HANDLE file =
      CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

#else

long ProcessId() { return static_cast<long>(::getpid()); }

// Signal 0 delivers nothing and only checks the target; EPERM means the process exists but belongs
// to someone else.
bool ProcessRuns(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

ProgramRun RunProgramIn(const std::string& dir, const std::string& program) {
  ProgramRun run;
  // Resolved in the child after its change of directory, so it names the program inside dir while
  // this process stays where it is.
  const std::string path = "./" + program;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char> name(program.begin(), program.end());
  name.push_back('\0');
  char* argv[] = {name.data(), nullptr};
  pid_t pid = 0;
  const int failure = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number directly, so errno is not consulted here.
  if (failure != 0) {
    run.missing = failure == ENOENT;
    run.failure = std::strerror(failure);
    return run;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // A signal handled here can interrupt the wait, which then simply starts again.
    if (errno != EINTR) {
      run.failure = std::strerror(errno);
      return run;
    }
  }
  run.started = true;
  // An exit with 3 gives 3; death by signal 9 gives 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

LinkResult LinkNew(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return LinkResult::kMade;
  return errno == EEXIST ? LinkResult::kExists : LinkResult::kFailed;
}

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return local;
}

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool WritableFile(const std::string& path) {
  // This mode needs an existing file and leaves its contents alone.
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

#endif

}  // namespace platform::common
