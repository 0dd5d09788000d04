// Saving a file onto whatever its path names: a complete new file renamed over the target where
// that keeps the file what it was, writing in place where the target must stay the same file.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/files_test_seam.h"

#ifdef _WIN32
#include "platform/wide_path.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>
#endif

namespace {

// Scratch files are named by this prefix, the saving process's id, a dash and a counter, and
// are kept short so that a target of the longest name the system allows still gets one.
constexpr std::string_view kScratchPrefix = ".quince-tmp-";
constexpr int kNameAttempts = 100;

// Below the core, so not behind its module-state accessor: the counter only keeps names apart
// and the test switches are set by each test that uses them.
struct SaveState {
  int counter = 0;
  bool unnamed_scratch = true;
  void (*before_rename)(const std::string& scratch) = nullptr;
};

SaveState& State() {
  static SaveState state;
  return state;
}

enum class Outcome { Saved, Failed, NoScratch };

std::string ScratchName(unsigned long pid) {
  return std::string(kScratchPrefix) + std::to_string(pid) + "-" +
         std::to_string(++State().counter);
}

// The process that made a scratch file of this name; none for any other name.
std::optional<unsigned long> ScratchOwner(std::string_view name) {
  if (!name.starts_with(kScratchPrefix)) {
    return std::nullopt;
  }
  name.remove_prefix(kScratchPrefix.size());
  unsigned long pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (error != std::errc() || end == name.data() || end == name.data() + name.size() ||
      *end != '-') {
    return std::nullopt;
  }
  return pid;
}

}  // namespace

void PLATFORM_SetUnnamedScratchForTests(bool enabled) {
  State().unnamed_scratch = enabled;
}

void PLATFORM_SetBeforeScratchRenameForTests(void (*hook)(const std::string& scratch)) {
  State().before_rename = hook;
}

#ifdef _WIN32

namespace {

enum class TargetKind { Single, InPlace, LeaveAlone };

std::wstring DirectoryOf(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) {
    return L".";
  }
  return path.substr(0, separator == 0 ? 1 : separator);
}

std::string WithCrLf(std::string_view content) {
  std::string out;
  out.reserve(content.size() + content.size() / 16);
  for (char c : content) {
    if (c == '\n') {
      out += '\r';
    }
    out += c;
  }
  return out;
}

TargetKind KindOf(const std::wstring& target) {
  const HANDLE handle =
      CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return TargetKind::Single;
  }
  TargetKind kind = TargetKind::Single;
  const DWORD type = GetFileType(handle);
  BY_HANDLE_FILE_INFORMATION info{};
  if (type == FILE_TYPE_CHAR) {
    kind = TargetKind::InPlace;
  } else if (type != FILE_TYPE_DISK) {
    kind = TargetKind::LeaveAlone;
  } else if (GetFileInformationByHandle(handle, &info) && info.nNumberOfLinks > 1) {
    kind = TargetKind::InPlace;
  }
  CloseHandle(handle);
  return kind;
}

bool WriteAll(HANDLE handle, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data() + done, wanted, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

bool ProcessIsRunning(unsigned long pid) {
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) {
    return GetLastError() != ERROR_INVALID_PARAMETER;
  }
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

void RemoveStaleScratch(const std::wstring& directory) {
  WIN32_FIND_DATAW found{};
  const std::wstring pattern = directory + L"\\" + PLATFORM_Widen(kScratchPrefix) + L"*";
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  do {
    const std::optional<unsigned long> pid = ScratchOwner(PLATFORM_Narrow(found.cFileName));
    if (pid && *pid != GetCurrentProcessId() && !ProcessIsRunning(*pid) &&
        (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      DeleteFileW((directory + L"\\" + found.cFileName).c_str());
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

Outcome ReplaceBeside(const std::wstring& target, std::string_view bytes) {
  const std::wstring directory = DirectoryOf(target);
  RemoveStaleScratch(directory);
  std::string scratch_name;
  std::wstring scratch;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < kNameAttempts && handle == INVALID_HANDLE_VALUE; ++attempt) {
    scratch_name = ScratchName(GetCurrentProcessId());
    scratch = directory + L"\\" + PLATFORM_Widen(scratch_name);
    handle = CreateFileW(scratch.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) {
        return Outcome::NoScratch;
      }
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
        return Outcome::Failed;
      }
    }
  }
  if (handle == INVALID_HANDLE_VALUE) {
    return Outcome::Failed;
  }
  bool written = WriteAll(handle, bytes);
  written = FlushFileBuffers(handle) != 0 && written;
  written = CloseHandle(handle) != 0 && written;
  if (written && State().before_rename != nullptr) {
    State().before_rename(scratch_name);
  }
  if (!written || !MoveFileExW(scratch.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // The caller reports why the save failed, not how the clean-up went.
    const DWORD error = GetLastError();
    DeleteFileW(scratch.c_str());
    SetLastError(error);
    return Outcome::Failed;
  }
  return Outcome::Saved;
}

bool WriteInPlace(const std::wstring& target, std::string_view bytes) {
  const HANDLE handle = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  bool written = WriteAll(handle, bytes);
  if (GetFileType(handle) == FILE_TYPE_DISK) {
    written = SetEndOfFile(handle) != 0 && written;
    written = FlushFileBuffers(handle) != 0 && written;
  }
  return CloseHandle(handle) != 0 && written;
}

}  // namespace

bool PLATFORM_SaveFile(const std::string& path, std::string_view content, PlatformFileMode mode) {
  const std::wstring target = PLATFORM_Widen(path);
  if (target.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  const std::string bytes =
      mode == PlatformFileMode::Text ? WithCrLf(content) : std::string(content);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // The reasons the system itself would give for these targets.
    if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    switch (KindOf(target)) {
      case TargetKind::InPlace:
        return WriteInPlace(target, bytes);
      case TargetKind::LeaveAlone:
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
      case TargetKind::Single:
        break;
    }
  }
  switch (ReplaceBeside(target, bytes)) {
    case Outcome::Saved:
      return true;
    case Outcome::NoScratch:
      return attributes != INVALID_FILE_ATTRIBUTES && WriteInPlace(target, bytes);
    case Outcome::Failed:
      return false;
  }
  return false;
}

#else

namespace {

// The longest chain of links followed, as the kernel's own limit.
constexpr int kMaxLinkDepth = 40;

// Owns a descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) {
      close(fd_);
    }
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

std::optional<std::string> ReadLink(const std::string& path) {
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) {
    return std::nullopt;
  }
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// The path that a chain of links finally names (relative links taken against the link's own
// directory); the path itself when it is no link. None for a link that leads back to itself or
// a chain longer than the kernel follows: a plain open fails on those too.
std::optional<std::string> FinalTarget(const std::string& path) {
  std::string current = path;
  for (int depth = 0; depth <= kMaxLinkDepth; ++depth) {
    struct stat info {};
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      return current;
    }
    const std::optional<std::string> link = ReadLink(current);
    if (!link) {
      return std::nullopt;
    }
    if ((*link)[0] == '/') {
      current = *link;
    } else {
      const std::size_t slash = current.rfind('/');
      current = slash == std::string::npos ? *link : current.substr(0, slash + 1) + *link;
    }
  }
  return std::nullopt;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return path.substr(0, slash == 0 ? 1 : slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, std::string_view content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t written = write(fd, content.data() + done, content.size() - done);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// Whole-file advisory locks held by an open file description, not by a process: every process
// that shares the directory sees them, whatever its PID namespace or user, and they go with the
// writer's last descriptor of the file, however the writer ended.
bool LockWhole(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;  // from 0 for length 0: the whole file, however long it grows
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `name` in `directory` is the file open as `fd`.
bool StillNamed(int directory, const char* name, int fd) {
  struct stat named {};
  struct stat opened {};
  return fstatat(directory, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &opened) == 0 &&
         SameFile(named, opened);
}

// Removes this user's scratch files of saves that ended before their rename: a save holds the
// lock on its scratch file until the rename, so a scratch file that can be locked has no writer.
// Another user's are theirs to remove.
void RemoveStaleScratch(int directory) {
  const int listing = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) {
    return;
  }
  DIR* entries = fdopendir(listing);
  if (entries == nullptr) {
    close(listing);
    return;
  }
  while (const dirent* entry = readdir(entries)) {
    struct stat info {};
    if (!ScratchOwner(entry->d_name) ||
        fstatat(directory, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
      continue;
    }
    // For writing: only then is the lock exclusive among clean-ups too, so that two of them
    // never judge the same file at once.
    const Descriptor file(openat(directory, entry->d_name,
                                 O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // Checked again once locked: another clean-up may have removed the file meanwhile and a new
    // save taken its name.
    if (file.get() >= 0 && StillNamed(directory, entry->d_name, file.get()) &&
        LockWhole(file.get()) && StillNamed(directory, entry->d_name, file.get())) {
      unlinkat(directory, entry->d_name, 0);
    }
  }
  closedir(entries);
}

// Takes the lock on a new scratch file under `name`; false when a clean-up got to the file between
// its creation and the lock (that clean-up removes it). A system without these locks lets no
// clean-up take one either, so the file is safe there without it.
bool HoldScratch(int fd, int directory, const std::string& name) {
  if (!LockWhole(fd)) {
    return errno != EAGAIN && errno != EACCES;
  }
  return StillNamed(directory, name.c_str(), fd);
}

// A file without a name in `directory` when the system offers one (it then vanishes by itself
// if the process dies), else a new file under a scratch name, stored in `name`.
int CreateScratch(int directory, std::string& name) {
  name.clear();
  // Naming an unnamed file later goes through /proc; without it only a privileged process could.
  static const bool can_link = access("/proc/self/fd", X_OK) == 0;
  if (State().unnamed_scratch && can_link) {
    const int fd = openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Held from before it has a name, so that no clean-up ever sees it unlocked; where the
      // system has no such lock no clean-up takes one.
      LockWhole(fd);
      return fd;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return fd;
    }
  }
  const unsigned long self = static_cast<unsigned long>(getpid());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = ScratchName(self);
    // 0666 before the umask: a new configuration file gets the user's usual permissions.
    const int fd =
        openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 && HoldScratch(fd, directory, name)) {
      return fd;
    }
    if (fd >= 0) {
      close(fd);
    } else if (errno != EEXIST) {
      name.clear();
      return fd;
    }
  }
  name.clear();
  return -1;
}

// Gives the finished unnamed file a scratch name, from which it is renamed over the target.
bool NameScratch(int fd, int directory, std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const unsigned long pid = static_cast<unsigned long>(getpid());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = ScratchName(pid);
    if (linkat(AT_FDCWD, self.c_str(), directory, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != EEXIST) {
      break;
    }
  }
  name.clear();
  return false;
}

// Gives the scratch file the target's owner, group and mode as far as this user may; false when
// any of them could not be carried over, so that replacing would change them.
bool TakeOver(int fd, const struct stat& target) {
  if (fchown(fd, target.st_uid, target.st_gid) != 0 &&
      fchown(fd, static_cast<uid_t>(-1), target.st_gid) != 0) {
    errno = 0;
  }
  // After the owner: changing it clears set-id bits.
  if (fchmod(fd, target.st_mode & 07777) != 0) {
    return false;
  }
  struct stat now {};
  return fstat(fd, &now) == 0 && now.st_uid == target.st_uid && now.st_gid == target.st_gid &&
         (now.st_mode & 07777) == (target.st_mode & 07777);
}

void SyncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// Writes a complete new file beside `target` and renames it over the target. The names are taken
// relative to the directory, so a path near the system's limit works as well as a short one.
Outcome ReplaceBeside(const std::string& target,
                      std::string_view content,
                      const struct stat* existing) {
  const std::string directory_path = DirectoryOf(target);
  const std::string name = NameOf(target);
  const Descriptor directory(open(directory_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() < 0) {
    return Outcome::Failed;
  }
  RemoveStaleScratch(directory.get());
  std::string scratch;
  const Descriptor file(CreateScratch(directory.get(), scratch));
  if (file.get() < 0) {
    // A directory that takes no new entries; a full disk is no reason to write in place.
    return errno == EACCES || errno == EPERM || errno == EROFS ? Outcome::NoScratch
                                                               : Outcome::Failed;
  }
  // The caller reports why the save failed, not how the clean-up went.
  auto discard = [&]() {
    const int error = errno;
    if (!scratch.empty()) {
      unlinkat(directory.get(), scratch.c_str(), 0);
    }
    errno = error;
  };
  if (existing != nullptr && !TakeOver(file.get(), *existing)) {
    discard();
    return Outcome::NoScratch;
  }
  const bool unnamed = scratch.empty();
  if (!WriteAll(file.get(), content) || fsync(file.get()) != 0 ||
      (unnamed && !NameScratch(file.get(), directory.get(), scratch))) {
    discard();
    return Outcome::Failed;
  }
  if (State().before_rename != nullptr) {
    State().before_rename(scratch);
  }
  if (renameat(directory.get(), scratch.c_str(), directory.get(), name.c_str()) != 0) {
    discard();
    return Outcome::Failed;
  }
  SyncDirectory(directory_path);
  return Outcome::Saved;
}

// Writes over the file itself: it keeps every name, its owner and its mode. The room is claimed
// first, so that a full disk stops the save before the old content is touched.
bool WriteInPlace(const std::string& target, std::string_view content) {
  const Descriptor fd(open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (fd.get() < 0 || fstat(fd.get(), &info) != 0) {
    return false;
  }
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return false;
  }
  if (S_ISCHR(info.st_mode)) {
    return WriteAll(fd.get(), content);
  }
  if (!S_ISREG(info.st_mode)) {
    return false;
  }
  const off_t length = static_cast<off_t>(content.size());
  // File systems without the call say so in one of these ways; there the write itself decides.
  if (length > 0 && fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, length) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
    return false;
  }
  return WriteAll(fd.get(), content) && ftruncate(fd.get(), length) == 0 && fsync(fd.get()) == 0;
}

}  // namespace

bool PLATFORM_SaveFile(const std::string& path,
                       std::string_view content,
                       PlatformFileMode /*mode*/) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  const std::optional<std::string> target = FinalTarget(path);
  if (!target) {
    errno = ELOOP;
    return false;
  }
  struct stat info {};
  if (lstat(target->c_str(), &info) != 0) {
    return errno == ENOENT && ReplaceBeside(*target, content, nullptr) == Outcome::Saved;
  }
  if (S_ISCHR(info.st_mode)) {
    return WriteInPlace(*target, content);
  }
  // A FIFO, socket, block device or directory: never replaced, never written.
  if (!S_ISREG(info.st_mode)) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : EOPNOTSUPP;
    return false;
  }
  if (faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) {
    return false;
  }
  if (info.st_nlink > 1) {
    return WriteInPlace(*target, content);
  }
  switch (ReplaceBeside(*target, content, &info)) {
    case Outcome::Saved:
      return true;
    case Outcome::NoScratch:
      return WriteInPlace(*target, content);
    case Outcome::Failed:
      return false;
  }
  return false;
}

#endif
