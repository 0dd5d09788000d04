// Opening files for reading without waiting, syncing streams and removing files.
#include "platform/files.h"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "platform/wide_path.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef _WIN32

std::FILE* PLATFORM_OpenForReading(const std::string& path, PlatformFileMode mode) {
  const std::wstring wide = PLATFORM_Widen(path);
  if (wide.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  std::FILE* stream = _wfopen(wide.c_str(), mode == PlatformFileMode::Text ? L"r" : L"rb");
  if (stream == nullptr) {
    return nullptr;
  }
  // A pipe or a console would wait for a writer or a typist.
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    std::fclose(stream);
    errno = ENOENT;
    return nullptr;
  }
  return stream;
}

bool PLATFORM_CloseSynced(std::FILE* stream) {
  bool ok = std::fflush(stream) == 0 && std::ferror(stream) == 0;
  ok = _commit(_fileno(stream)) == 0 && ok;
  return std::fclose(stream) == 0 && ok;
}

bool PLATFORM_RemoveFile(const std::string& path) {
  const std::wstring wide = PLATFORM_Widen(path);
  return !wide.empty() && DeleteFileW(wide.c_str()) != 0;
}

#else

std::FILE* PLATFORM_OpenForReading(const std::string& path, PlatformFileMode mode) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer for ever.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    return nullptr;
  }
  struct stat info {};
  // A device may never end (/dev/zero) or wait for input (a terminal), a FIFO or socket waits
  // for its peer: none of them is a file to be read whole.
  if (fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
    close(fd);
    errno = ENOENT;
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  std::FILE* stream = fdopen(fd, mode == PlatformFileMode::Text ? "r" : "rb");
  if (stream == nullptr) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return stream;
}

bool PLATFORM_CloseSynced(std::FILE* stream) {
  bool ok = std::fflush(stream) == 0 && std::ferror(stream) == 0;
  // Devices and some file systems cannot sync (EINVAL); what was written still stands.
  ok = (fsync(fileno(stream)) == 0 || errno == EINVAL) && ok;
  return std::fclose(stream) == 0 && ok;
}

bool PLATFORM_RemoveFile(const std::string& path) {
  return unlink(path.c_str()) == 0;
}

#endif
