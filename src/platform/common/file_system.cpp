#include "platform/common/file_system.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::common {

std::FILE* CreateNewFile(const std::string& path) {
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
  if (pid <= 0 || static_cast<long>(static_cast<pid_t>(pid)) != pid) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

FileKind KindAt(const std::string& path) {
  struct stat facts {};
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
  if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
    error = S_ISDIR(facts.st_mode) ? "it is a directory" : "it is not a regular file";
    ::close(fd);
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

}  // namespace platform::common
