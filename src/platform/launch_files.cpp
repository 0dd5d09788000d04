// Exclusive creation of launch files, for POSIX systems and Windows.
#include "platform/launch_files.h"

#ifdef _WIN32
#include "platform/wide_path.h"
// io.h and fcntl.h turn a system handle into a C stream.
#include <fcntl.h>
#include <io.h>

#include <cstdint>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

enum class Attempt { Created, Exists, Failed };

#ifdef _WIN32

Attempt CreateNew(const std::string& path, std::FILE** stream) {
  // CREATE_NEW fails on any existing entry, a link included, so nothing is opened through one.
  const std::wstring wide = PLATFORM_Widen(path);
  if (wide.empty()) {
    return Attempt::Failed;
  }
  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Attempt::Exists
                                                                       : Attempt::Failed;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_TEXT);
  if (fd < 0) {
    CloseHandle(handle);
    DeleteFileW(wide.c_str());
    return Attempt::Failed;
  }
  *stream = _fdopen(fd, "w");
  if (*stream == nullptr) {
    _close(fd);
    DeleteFileW(wide.c_str());
    return Attempt::Failed;
  }
  return Attempt::Created;
}

// The temporary directory is the user's own on Windows; DeleteFileW removes a link itself and
// refuses directories.
bool RemoveStale(const std::string& path) {
  const std::wstring wide = PLATFORM_Widen(path);
  return !wide.empty() && DeleteFileW(wide.c_str()) != 0;
}

#else

Attempt CreateNew(const std::string& path, std::FILE** stream) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    return errno == EEXIST ? Attempt::Exists : Attempt::Failed;
  }
  *stream = fdopen(fd, "w");
  if (*stream == nullptr) {
    close(fd);
    unlink(path.c_str());
    return Attempt::Failed;
  }
  return Attempt::Created;
}

// Removes only what this user owns: in a shared sticky directory another user's entry is theirs
// to keep. unlink removes a link itself, never its target.
bool RemoveStale(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    // Gone meanwhile: the retry may create it.
    return errno == ENOENT;
  }
  if (S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
    return false;
  }
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

#endif

}  // namespace

std::FILE* PLATFORM_CreateExclusiveFile(const std::string& path) {
  std::FILE* stream = nullptr;
  Attempt attempt = CreateNew(path, &stream);
  if (attempt == Attempt::Exists && RemoveStale(path)) {
    attempt = CreateNew(path, &stream);
  }
  return attempt == Attempt::Created ? stream : nullptr;
}
