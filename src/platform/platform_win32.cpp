// Operating-system services for Windows.
// wide_path.h brings windows.h, whose types shellapi.h needs.
#include "platform/wide_path.h"
// After windows.h, which wide_path.h brings lean, without the old winsock.h.
#include <winsock2.h>

#include <shellapi.h>
// _open_osfhandle and _fdopen: a C stream on a system handle.
#include <fcntl.h>
#include <io.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/command_line.h"
#include "platform/file_address.h"
#include "platform/platform.h"
#include "platform/system_error.h"
#include "platform/system_policy.h"

namespace {

// The longest path the system's wide calls take (\\?\ paths, long-path-aware programs).
constexpr DWORD kLongestPath = 32768;

// The module path as the system gives it, of any length; none when the system cannot tell.
std::optional<std::wstring> ModulePath() {
  // A path cut to the buffer fills it completely; the buffer then grows.
  for (DWORD size = MAX_PATH;; size *= 2) {
    std::wstring buffer(size, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
    if (length == 0) {
      return std::nullopt;
    }
    if (length < size) {
      buffer.resize(length);
      return buffer;
    }
    if (size >= kLongestPath) {
      return std::nullopt;
    }
  }
}

PlatformRunResult RunCommandLine(std::wstring command_line,
                                 const std::function<void()>& on_started) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  PlatformRunResult result;
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    result.reason = PLATFORM_LastErrorText();
    return result;
  }
  result.started = true;
  if (on_started) {
    on_started();
  }
  int status = -1;
  for (;;) {
    const DWORD waited = WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (waited == WAIT_FAILED || !GetExitCodeProcess(process.hProcess, &code)) {
      break;
    }
    // STILL_ACTIVE (259) is also an exit code a program may end with: once the handle is
    // signalled the process has ended, and asking again would give 259 for ever.
    if (code != STILL_ACTIVE || waited == WAIT_OBJECT_0) {
      status = static_cast<int>(code);
      break;
    }
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  result.status = status;
  return result;
}

// The system starts no program from a path of MAX_PATH characters or more, whatever the
// manifest says; the path's short (8.3) form, where the volume keeps one, is usually within the
// limit. Otherwise the path stays as it is, and the start fails with the system's reason.
std::string StartablePath(const std::string& program) {
  const std::wstring wide = PLATFORM_Widen(program);
  if (wide.size() < MAX_PATH) {
    return program;
  }
  // Only the \\?\ form of a path reaches the file system at this length.
  const bool unc = wide.rfind(L"\\\\", 0) == 0;
  const std::wstring prefix = unc ? L"\\\\?\\UNC\\" : L"\\\\?\\";
  const std::wstring extended = prefix + (unc ? wide.substr(2) : wide);
  const DWORD needed = GetShortPathNameW(extended.c_str(), nullptr, 0);
  if (needed == 0) {
    return program;
  }
  std::wstring buffer(needed, L'\0');
  const DWORD length = GetShortPathNameW(extended.c_str(), buffer.data(), needed);
  if (length == 0 || length >= needed) {
    return program;
  }
  buffer.resize(length);
  const std::wstring plain = buffer.rfind(prefix, 0) != 0 ? buffer
                             : unc                        ? L"\\\\" + buffer.substr(prefix.size())
                                                          : buffer.substr(prefix.size());
  return plain.size() < MAX_PATH ? PLATFORM_Narrow(plain) : program;
}

std::wstring CommandLine(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return PLATFORM_Widen(PLATFORM_WindowsCommandLine(words));
}

}  // namespace

bool PLATFORM_IsAbsolutePath(std::string_view path) {
  if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
      path[2] == '\\') {
    return true;
  }
  return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

std::optional<std::string> PLATFORM_ExecutablePath() {
  const auto path = ModulePath();
  if (!path) {
    return std::nullopt;
  }
  return PLATFORM_Narrow(*path);
}

std::optional<std::string> PLATFORM_ExecutableDirectory() {
  const auto path = PLATFORM_ExecutablePath();
  if (!path) {
    return std::nullopt;
  }
  const std::size_t separator = path->rfind('\\');
  if (separator == std::string::npos) {
    return std::nullopt;
  }
  return path->substr(0, separator);
}

std::string PLATFORM_TempDirectory() {
  // An empty TEMP would put the files at the root of the current drive: it counts as unset.
  const std::optional<std::string> temp = PLATFORM_GetEnvironment("TEMP");
  return temp && !temp->empty() ? *temp : ".";
}

std::string PLATFORM_SystemTempDirectory() {
  // Asked for its length first: the variables it comes from may name a path of any length.
  const DWORD needed = GetTempPathW(0, nullptr);
  if (needed == 0) {
    return ".";
  }
  std::wstring buffer(needed, L'\0');
  const DWORD length = GetTempPathW(needed, buffer.data());
  if (length == 0 || length >= needed) {
    return ".";
  }
  std::string dir = PLATFORM_Narrow(std::wstring_view(buffer.data(), length));
  while (dir.size() > 3 && dir.back() == '\\') {
    dir.pop_back();
  }
  return dir;
}

bool PLATFORM_CreateDirectory(const std::string& path) {
  const std::wstring wide = PLATFORM_Widen(path);
  return !wide.empty() && CreateDirectoryW(wide.c_str(), nullptr) != 0;
}

// The wide environment holds every letter; the C runtime's narrow one only those of the ANSI
// code page.
std::optional<std::string> PLATFORM_GetEnvironment(const std::string& name) {
  const wchar_t* value = _wgetenv(PLATFORM_Widen(name).c_str());
  if (value == nullptr) {
    return std::nullopt;
  }
  return PLATFORM_Narrow(value);
}

bool PLATFORM_SetEnvironment(const std::string& name, const std::string& value) {
  return _wputenv_s(PLATFORM_Widen(name).c_str(), PLATFORM_Widen(value).c_str()) == 0;
}

std::optional<std::string> PLATFORM_ReadRegistryString(PlatformRegistryRoot root,
                                                       const std::string& subkey,
                                                       const std::string& value_name) {
  const HKEY root_key =
      root == PlatformRegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  HKEY key = nullptr;
  if (RegOpenKeyExA(root_key, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::string> result;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key, value_name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    // The stored size may or may not count a terminator; the value is cut after the size.
    std::string buffer(static_cast<std::size_t>(size) + 1, '\0');
    if (RegQueryValueExA(key, value_name.c_str(), nullptr, nullptr,
                         reinterpret_cast<LPBYTE>(buffer.data()), &size) == ERROR_SUCCESS) {
      buffer[size < buffer.size() ? size : buffer.size() - 1] = '\0';
      // Stored in the ANSI code page; the program's paths are UTF-8.
      result = PLATFORM_Narrow(PLATFORM_Widen(buffer.c_str(), CP_ACP));
    }
  }
  RegCloseKey(key);
  return result;
}

std::optional<int> PLATFORM_ScreenDpi() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) {
    return 0;
  }
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

std::optional<float> PLATFORM_DesktopDpi(const char* /*video_driver*/) {
  return std::nullopt;
}

// The task bar groups windows by program here; there is no class to name.
void PLATFORM_SetWindowClass(const std::string& /*name*/) {}

void PLATFORM_ForgetWindowClass() {}

int PLATFORM_RunAndWait(const std::string& program, const std::vector<std::string>& arguments) {
  return RunCommandLine(CommandLine(program, arguments), {}).status;
}

int PLATFORM_RunBesideSelf(const std::string& executable_name,
                           const std::vector<std::string>& arguments) {
  return PLATFORM_StartBesideSelf(executable_name, arguments, {}).status;
}

PlatformRunResult PLATFORM_StartBesideSelf(const std::string& executable_name,
                                           const std::vector<std::string>& arguments,
                                           const std::function<void()>& on_started) {
  // A bare name would be searched for in the working directory and the search path as well;
  // only the game installed beside the tool is ever started.
  const auto module = ModulePath();
  if (!module) {
    PlatformRunResult result;
    result.reason = PLATFORM_LastErrorText();
    return result;
  }
  // The program's texts are UTF-8 (its command line from SDL, the temporary directory and every
  // path from the wide calls); the game's C runtime turns its wide command line into its own
  // code page.
  const std::string program = PLATFORM_BesideModule(PLATFORM_Narrow(*module), executable_name);
  PlatformRunResult result =
      RunCommandLine(CommandLine(StartablePath(program), arguments), on_started);
  result.program = program;
  return result;
}

bool PLATFORM_OpenWithDefaultHandler(const std::string& path_or_address) {
  // The shell hands a file: address to the browser whether or not the file is there, and the
  // browser alone would show the missing page; the file itself is checked and opened instead.
  std::string local = path_or_address;
  if (path_or_address.starts_with("file:")) {
    const std::optional<std::string> path = PLATFORM_PathOfFileAddress(path_or_address);
    if (!path || GetFileAttributesW(PLATFORM_Widen(*path).c_str()) == INVALID_FILE_ATTRIBUTES) {
      return false;
    }
    local = *path;
  }
  // A folder under a user name beyond ASCII needs the wide call.
  const std::wstring target = PLATFORM_Widen(local);
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

bool PLATFORM_HasFileDialog() {
  return false;
}

std::vector<std::string> PLATFORM_SharedDataDirectories() {
  return {};
}

namespace {

std::FILE* OpenConsoleOutput() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) {
    return stdout;
  }
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
    return stdout;
  }
  // The C runtime's stdout was set up at start, with nothing behind it, and some runtimes
  // (Wine's) refuse to reopen such a stream: a stream of its own on the console instead.
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) {
    return stdout;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(console), _O_TEXT);
  std::FILE* stream = fd >= 0 ? _fdopen(fd, "w") : nullptr;
  if (stream == nullptr) {
    if (fd >= 0) {
      _close(fd);
    } else {
      CloseHandle(console);
    }
    return stdout;
  }
  SetStdHandle(STD_OUTPUT_HANDLE, console);
  return stream;
}

}  // namespace

std::FILE* PLATFORM_ConsoleOutput() {
  // A console is attached once; later calls write to the same stream.
  static std::FILE* const stream = OpenConsoleOutput();
  return stream;
}

bool PLATFORM_IsUdpSocketOnPort(PlatformSocket socket, int port) {
  const auto handle = static_cast<SOCKET>(socket);
  int type = 0;
  int type_length = sizeof type;
  sockaddr_in local{};
  int local_length = sizeof local;
  return handle != INVALID_SOCKET &&
         getsockopt(handle, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &type_length) ==
             0 &&
         type == SOCK_DGRAM &&
         getsockname(handle, reinterpret_cast<sockaddr*>(&local), &local_length) == 0 &&
         local.sin_family == AF_INET && ntohs(local.sin_port) == port;
}

int PLATFORM_WaitReadable(PlatformSocket socket, int timeout_ms) {
  WSAPOLLFD watched{};
  watched.fd = static_cast<SOCKET>(socket);
  watched.events = POLLRDNORM;
  const int ready = WSAPoll(&watched, 1, timeout_ms);
  if (ready < 0 || (ready > 0 && (watched.revents & POLLNVAL) != 0)) {
    return -1;
  }
  return ready > 0 ? 1 : 0;
}

bool PLATFORM_EnableReceiveTimestamps(PlatformSocket) {
  return false;
}

int PLATFORM_ReceiveDatagram(PlatformSocket socket,
                             void* buffer,
                             int size,
                             PlatformDatagram* datagram,
                             std::string* error) {
  const auto handle = static_cast<SOCKET>(socket);
  if (PLATFORM_WaitReadable(socket, 0) <= 0) {
    return 0;
  }
  sockaddr_in from{};
  int from_length = sizeof from;
  const int got = recvfrom(handle, static_cast<char*>(buffer), size, 0,
                           reinterpret_cast<sockaddr*>(&from), &from_length);
  if (got == SOCKET_ERROR) {
    const int code = WSAGetLastError();
    // An earlier datagram to a port nobody listens on, or one larger than the buffer.
    if (code == WSAEWOULDBLOCK || code == WSAECONNRESET || code == WSAEMSGSIZE) {
      return 0;
    }
    if (error != nullptr) {
      *error = "socket error " + std::to_string(code);
    }
    return -1;
  }
  *datagram = PlatformDatagram{};
  datagram->length = got;
  datagram->host = from.sin_addr.s_addr;
  datagram->port = from.sin_port;
  return 1;
}
