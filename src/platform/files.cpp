// File-system services for replacing a file safely, for POSIX systems and Windows.
#include "platform/files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>
#endif

namespace {

// Attempts at a fresh temporary name before giving up.
constexpr int kTempNameAttempts = 100;

// Distinguishes temporary names made by one process.
int temp_counter = 0;

#ifdef _WIN32
unsigned long ProcessId() {
  return GetCurrentProcessId();
}
#else
unsigned long ProcessId() {
  return static_cast<unsigned long>(getpid());
}
#endif

// A name beside `target` (same directory, so that the final rename cannot cross file systems).
std::string TempNameBeside(const std::string& target) {
  return target + ".tmp-" + std::to_string(ProcessId()) + "-" + std::to_string(++temp_counter);
}

}  // namespace

#ifdef _WIN32

std::string PLATFORM_ResolveLink(const std::string& path) {
  return path;
}

std::optional<std::string> PLATFORM_CreateReplacementFile(const std::string& target) {
  const DWORD attributes = GetFileAttributesA(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      ((attributes & FILE_ATTRIBUTE_READONLY) || (attributes & FILE_ATTRIBUTE_DIRECTORY))) {
    return std::nullopt;
  }
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    std::string name = TempNameBeside(target);
    HANDLE handle = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      CloseHandle(handle);
      return name;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

bool PLATFORM_ReplaceFile(const std::string& source, const std::string& target) {
  return MoveFileExA(source.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool PLATFORM_RemoveFile(const std::string& path) {
  return DeleteFileA(path.c_str()) != 0;
}

#else

namespace {

// Longest chain of links followed, as the kernel's own limit.
constexpr int kMaxLinkDepth = 40;

std::optional<std::string> ReadLink(const std::string& path) {
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
  if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) {
    return std::nullopt;
  }
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// Forces the file's data to disk, so that a crash after the rename cannot leave it empty.
void SyncFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

}  // namespace

std::string PLATFORM_ResolveLink(const std::string& path) {
  std::string current = path;
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat info {};
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      return current;
    }
    std::optional<std::string> link = ReadLink(current);
    if (!link || link->empty()) {
      return current;
    }
    if ((*link)[0] == '/') {
      current = *link;
    } else {
      const std::size_t slash = current.rfind('/');
      current = slash == std::string::npos ? *link : current.substr(0, slash + 1) + *link;
    }
  }
  return current;
}

std::optional<std::string> PLATFORM_CreateReplacementFile(const std::string& target) {
  struct stat info {};
  if (stat(target.c_str(), &info) == 0 &&
      (S_ISDIR(info.st_mode) || access(target.c_str(), W_OK) != 0)) {
    return std::nullopt;
  }
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    std::string name = TempNameBeside(target);
    // 0666 before the umask: a new configuration file gets the user's usual permissions.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      close(fd);
      return name;
    }
    if (errno != EEXIST) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

bool PLATFORM_ReplaceFile(const std::string& source, const std::string& target) {
  struct stat info {};
  if (stat(target.c_str(), &info) == 0) {
    // Keep what the user set on the file being replaced; failures leave the defaults.
    chmod(source.c_str(), info.st_mode & 07777);
    if (chown(source.c_str(), info.st_uid, info.st_gid) != 0) {
      errno = 0;
    }
  }
  SyncFile(source);
  return std::rename(source.c_str(), target.c_str()) == 0;
}

bool PLATFORM_RemoveFile(const std::string& path) {
  return unlink(path.c_str()) == 0;
}

#endif
