// Operating-system services for POSIX systems (Linux).
#include <arpa/inet.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "platform/desktop_dpi.h"
#include "platform/platform.h"
#include "platform/system_policy.h"

extern char** environ;

namespace {

std::optional<std::string> DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) {
    return std::nullopt;
  }
  return path.substr(0, slash == 0 ? 1 : slash);
}

// Runs the program at `program`, calls `on_started` once it runs, and waits for it.
PlatformRunResult Spawn(const std::string& program,
                        const std::vector<std::string>& arguments,
                        const std::function<void()>& on_started) {
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  PlatformRunResult result;
  result.program = program;
  pid_t pid = 0;
  // The C library reports a program that cannot be executed (missing, not executable) here,
  // from the child's failed exec.
  const int error = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    result.reason = std::strerror(error);
    return result;
  }
  result.started = true;
  if (on_started) {
    on_started();
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return result;
    }
  }
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  }
  return result;
}

// How long the opener of a file or address is given to report failure.
constexpr int kOpenerWaitMs = 1500;

// The wait status of `pid` once it has ended within `milliseconds`, or none while it still runs
// (or when it cannot be waited for).
std::optional<int> WaitBriefly(pid_t pid, int milliseconds) {
  constexpr int kStepMs = 10;
  for (int waited = 0;; waited += kStepMs) {
    int status = 0;
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) {
      return status;
    }
    if ((ended < 0 && errno != EINTR) || waited >= milliseconds) {
      return std::nullopt;
    }
    const timespec step{0, kStepMs * 1000000L};
    nanosleep(&step, nullptr);
  }
}

// SDL reads a window's class from these when it creates the window.
constexpr const char* kWindowClassVariables[] = {"SDL_VIDEO_X11_WMCLASS",
                                                 "SDL_VIDEO_WAYLAND_WMCLASS"};

// What this process holds of the system's: one struct, but not behind STATE_Module (the platform
// lies below the core that keeps it, and no test reset may forget either: docs/architecture.md).
struct PosixState {
  // The class variables this process set itself (and so may take away again).
  std::set<std::string> window_class_variables;
  // Openers started earlier that outlived their wait, to be reaped once they have ended.
  std::vector<pid_t> openers_running;
};

PosixState& State() {
  static PosixState state;
  return state;
}

std::set<std::string>& WindowClassesSet() {
  return State().window_class_variables;
}

struct LibraryCloser {
  void operator()(void* library) const { dlclose(library); }
};
using Library = std::unique_ptr<void, LibraryCloser>;

// The X server's resource-manager string (what xrdb loaded), or none without an X display.
// libX11 is loaded only here and only for this: SDL loads it the same way, and the program needs
// no X library to build or to run on Wayland.
std::optional<std::string> XResources() {
  const Library x11(dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL));
  if (!x11) {
    return std::nullopt;
  }
  using OpenDisplay = void* (*)(const char*);
  using ResourceString = char* (*)(void*);
  using CloseDisplay = int (*)(void*);
  const auto open_display = reinterpret_cast<OpenDisplay>(dlsym(x11.get(), "XOpenDisplay"));
  const auto resources =
      reinterpret_cast<ResourceString>(dlsym(x11.get(), "XResourceManagerString"));
  const auto close_display = reinterpret_cast<CloseDisplay>(dlsym(x11.get(), "XCloseDisplay"));
  if (open_display == nullptr || resources == nullptr || close_display == nullptr) {
    return std::nullopt;
  }
  void* display = open_display(nullptr);
  if (display == nullptr) {
    return std::nullopt;
  }
  std::optional<std::string> result;
  if (const char* text = resources(display)) {
    result = text;
  }
  close_display(display);
  return result;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  return path;
}

}  // namespace

bool PLATFORM_IsAbsolutePath(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

std::optional<std::string> PLATFORM_ExecutablePath() {
  std::string buffer(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) {
    return std::nullopt;
  }
  buffer.resize(static_cast<std::size_t>(length));
  return buffer;
}

std::optional<std::string> PLATFORM_ExecutableDirectory() {
  const auto path = PLATFORM_ExecutablePath();
  if (!path) {
    return std::nullopt;
  }
  return DirectoryOf(*path);
}

std::string PLATFORM_TempDirectory() {
  // TEMP is the engine's own variable and wins; a Linux desktop sets TMPDIR instead, and the
  // files are better there than in whatever directory the tool was started from.
  const char* temp = std::getenv("TEMP");
  if (temp != nullptr && *temp != '\0') {
    return temp;
  }
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : ".";
}

std::string PLATFORM_SystemTempDirectory() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string dir = (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
  while (dir.size() > 1 && dir.back() == '/') {
    dir.pop_back();
  }
  return dir;
}

bool PLATFORM_CreateDirectory(const std::string& path) {
  return mkdir(path.c_str(), 0755) == 0;
}

std::optional<std::string> PLATFORM_GetEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

bool PLATFORM_SetEnvironment(const std::string& name, const std::string& value) {
  return setenv(name.c_str(), value.c_str(), 1) == 0;
}

void PLATFORM_SetWindowClass(const std::string& name) {
  for (const char* variable : kWindowClassVariables) {
    // A class the user set is theirs, also for the game.
    if (getenv(variable) == nullptr && setenv(variable, name.c_str(), 1) == 0) {
      WindowClassesSet().insert(variable);
    }
  }
}

void PLATFORM_ForgetWindowClass() {
  for (const std::string& variable : WindowClassesSet()) {
    unsetenv(variable.c_str());
  }
  WindowClassesSet().clear();
}

std::optional<std::string> PLATFORM_ReadRegistryString(PlatformRegistryRoot /*root*/,
                                                       const std::string& /*subkey*/,
                                                       const std::string& /*value_name*/) {
  return std::nullopt;
}

std::optional<int> PLATFORM_ScreenDpi() {
  return std::nullopt;
}

std::optional<float> PLATFORM_DesktopDpi(const char* video_driver) {
  const std::string_view driver = video_driver != nullptr ? video_driver : "";
  if (driver != "x11" && driver != "wayland") {
    return std::nullopt;
  }
  if (const auto resources = XResources()) {
    if (const auto dpi = PLATFORM_DpiFromResources(*resources)) {
      return dpi;
    }
  }
  return PLATFORM_DpiFromScale(std::getenv("GDK_SCALE"), std::getenv("QT_SCALE_FACTOR"));
}

int PLATFORM_RunAndWait(const std::string& program, const std::vector<std::string>& arguments) {
  return Spawn(program, arguments, {}).status;
}

int PLATFORM_RunBesideSelf(const std::string& executable_name,
                           const std::vector<std::string>& arguments) {
  return PLATFORM_StartBesideSelf(executable_name, arguments, {}).status;
}

PlatformRunResult PLATFORM_StartBesideSelf(const std::string& executable_name,
                                           const std::vector<std::string>& arguments,
                                           const std::function<void()>& on_started) {
  // Without our own directory a bare name would be looked up in the working directory, which may
  // hold anything; only the game installed beside the tool is ever started.
  const auto dir = PLATFORM_ExecutableDirectory();
  if (!dir) {
    PlatformRunResult result;
    result.reason = "the tool's own folder is unknown";
    return result;
  }
  return Spawn((*dir == "/" ? "/" : *dir + "/") + executable_name, arguments, on_started);
}

bool PLATFORM_OpenWithDefaultHandler(const std::string& path_or_address) {
  // Handlers started earlier that outlived their wait are reaped here once they have ended.
  std::vector<pid_t>& running = State().openers_running;
  std::erase_if(running, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
  // The target is handed over as one argument, so no shell ever parses any of its text.
  std::string program = "xdg-open";
  std::string target = path_or_address;
  char* argv[] = {program.data(), target.data(), nullptr};
  // What the opener and the browser it starts print (D-Bus chatter, the browser's warnings) is
  // theirs, not the tool's: it would fill the terminal the tool was started from. Its exit
  // status alone says whether it worked.
  posix_spawn_file_actions_t quiet;
  if (posix_spawn_file_actions_init(&quiet) != 0) {
    return false;
  }
  const bool redirected =
      posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
      posix_spawn_file_actions_adddup2(&quiet, STDOUT_FILENO, STDERR_FILENO) == 0;
  pid_t pid = 0;
  const bool started =
      redirected && posix_spawnp(&pid, program.c_str(), &quiet, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&quiet);
  if (!started) {
    return false;
  }
  // xdg-open reports a target it cannot open through its exit status, usually at once; a
  // handler that stays in the foreground (a browser started by it) has opened the target, and
  // is not waited for any longer than this.
  const auto status = WaitBriefly(pid, kOpenerWaitMs);
  if (!status) {
    running.push_back(pid);
    return true;
  }
  return WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

bool PLATFORM_HasFileDialog() {
  return false;
}

std::vector<std::string> PLATFORM_SharedDataDirectories() {
  std::vector<std::string> bases;
  auto add = [&bases](std::string base) {
    if (base.empty() || base[0] != '/') {
      return;  // relative entries are not valid in these variables
    }
    base = WithoutTrailingSlashes(std::move(base));
    if (std::find(bases.begin(), bases.end(), base) == bases.end()) {
      bases.push_back(std::move(base));
    }
  };
  std::optional<std::string> data_home = PLATFORM_GetEnvironment("XDG_DATA_HOME");
  std::optional<std::string> home = PLATFORM_GetEnvironment("HOME");
  if (data_home && !data_home->empty()) {
    add(*data_home);
  } else if (home && !home->empty()) {
    add(*home + "/.local/share");
  }
  std::optional<std::string> data_dirs = PLATFORM_GetEnvironment("XDG_DATA_DIRS");
  std::string dirs = data_dirs && !data_dirs->empty() ? *data_dirs : "/usr/local/share:/usr/share";
  std::size_t start = 0;
  for (std::size_t i = 0; i <= dirs.size(); ++i) {
    if (i == dirs.size() || dirs[i] == ':') {
      add(dirs.substr(start, i - start));
      start = i + 1;
    }
  }
  add("/usr/local/share");
  add("/usr/share");
  return bases;
}

std::FILE* PLATFORM_ConsoleOutput() {
  return stdout;
}

bool PLATFORM_IsUdpSocketOnPort(PlatformSocket socket, int port) {
  const int fd = static_cast<int>(socket);
  if (fd < 0 || static_cast<PlatformSocket>(fd) != socket) {
    return false;
  }
  int type = 0;
  socklen_t type_length = sizeof type;
  sockaddr_in local{};
  socklen_t local_length = sizeof local;
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &type_length) == 0 && type == SOCK_DGRAM &&
         getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_length) == 0 &&
         local.sin_family == AF_INET && ntohs(local.sin_port) == port;
}

int PLATFORM_WaitReadable(PlatformSocket socket, int timeout_ms) {
  pollfd watched{};
  watched.fd = static_cast<int>(socket);
  watched.events = POLLIN;
  const int ready = poll(&watched, 1, timeout_ms);
  if (ready < 0) {
    return errno == EINTR ? 0 : -1;
  }
  if (ready > 0 && (watched.revents & POLLNVAL) != 0) {
    return -1;
  }
  return ready > 0 ? 1 : 0;
}

bool PLATFORM_EnableReceiveTimestamps(PlatformSocket socket) {
#ifdef SO_TIMESTAMPNS
  const int on = 1;
  return setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) == 0;
#else
  static_cast<void>(socket);
  return false;
#endif
}

int PLATFORM_ReceiveDatagram(PlatformSocket socket,
                             void* buffer,
                             int size,
                             PlatformDatagram* datagram,
                             std::string* error) {
  sockaddr_in from{};
  iovec part{buffer, static_cast<std::size_t>(std::max(size, 0))};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
  msghdr message{};
  message.msg_name = &from;
  message.msg_namelen = sizeof from;
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t got = recvmsg(static_cast<int>(socket), &message, MSG_DONTWAIT);
  if (got < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      return 0;
    }
    // A datagram sent earlier to a port nobody listens on comes back as an error on the next
    // receive; it says nothing about this socket.
    if (errno == ECONNREFUSED || errno == EHOSTUNREACH || errno == ENETUNREACH) {
      return 0;
    }
    if (error != nullptr) {
      *error = std::strerror(errno);
    }
    return -1;
  }
  *datagram = PlatformDatagram{};
  datagram->length = static_cast<int>(std::min<ssize_t>(got, size));
  datagram->host = from.sin_addr.s_addr;
  datagram->port = from.sin_port;
#ifdef SO_TIMESTAMPNS
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
       header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_TIMESTAMPNS) {
      timespec arrived{};
      std::memcpy(&arrived, CMSG_DATA(header), sizeof arrived);
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      const long long age = (static_cast<long long>(now.tv_sec) - arrived.tv_sec) * 1000000 +
                            (now.tv_nsec - arrived.tv_nsec) / 1000;
      // The stamp is wall-clock time: a clock set back since the arrival gives no age.
      if (age >= 0) {
        datagram->age_us = age;
      }
    }
  }
#endif
  return 1;
}
