// Operating-system services that differ by system; the only layer that calls the OS directly.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Directory separator of the paths this program builds and splits.
#ifdef _WIN32
inline constexpr char PLATFORM_PATH_SEPARATOR = '\\';
#else
inline constexpr char PLATFORM_PATH_SEPARATOR = '/';
#endif

// Whether `path` is absolute: "X:\..." or "\\..." on Windows, "/..." elsewhere.
bool PLATFORM_IsAbsolutePath(std::string_view path);

// Full path of the running executable, or none when the system cannot tell.
std::optional<std::string> PLATFORM_ExecutablePath();

// Directory of the running executable (without a trailing separator), or none.
std::optional<std::string> PLATFORM_ExecutableDirectory();

// The program's temporary directory: the environment variable "TEMP" when it is set (not
// empty), else, on POSIX systems, "TMPDIR" when that is set, else ".".
// Launch files and temporary configuration files go here, so the game finds them too.
std::string PLATFORM_TempDirectory();

// The system's own temporary directory (GetTempPath on Windows; TMPDIR or /tmp elsewhere),
// without a trailing separator. For tests and tools that need scratch space.
std::string PLATFORM_SystemTempDirectory();

// Creates one directory (not its parents). False when it could not be created, including when
// it already exists.
bool PLATFORM_CreateDirectory(const std::string& path);

// The value of an environment variable (UTF-8 on Windows, whatever its letters), or none.
std::optional<std::string> PLATFORM_GetEnvironment(const std::string& name);

// Sets an environment variable of this process (and of the programs it starts).
bool PLATFORM_SetEnvironment(const std::string& name, const std::string& value);

// Names the class that windows created from now on carry (X11's WM_CLASS, Wayland's app id, which
// SDL takes from its environment variables SDL_VIDEO_X11_WMCLASS and SDL_VIDEO_WAYLAND_WMCLASS),
// unless the user's environment names one already. Nothing on Windows.
void PLATFORM_SetWindowClass(const std::string& name);

// Takes the class set by PLATFORM_SetWindowClass out of the environment again, once the window
// exists, so that the programs this one starts (the game) carry their own.
void PLATFORM_ForgetWindowClass();

// Registry roots that may be read.
enum class PlatformRegistryRoot { LocalMachine, CurrentUser };

// Reads a plain-string (REG_SZ) registry value, terminated after its stored size. None when the
// key or value is missing, has another type, or on systems without a registry.
std::optional<std::string> PLATFORM_ReadRegistryString(PlatformRegistryRoot root,
                                                       const std::string& subkey,
                                                       const std::string& value_name);

// Horizontal logical resolution of the screen in dots per inch. On Windows the screen device
// context's LOGPIXELSX (0 when the context cannot be obtained, which counts as a low
// resolution); none elsewhere, meaning "unknown: ask SDL for the display's DPI".
std::optional<int> PLATFORM_ScreenDpi();

// The DPI the desktop asks programs to draw at, for when the display's own cannot be had (X
// servers that report no physical size): the X resource Xft.dpi, else the scale-factor
// variables GDK_SCALE or QT_SCALE_FACTOR times 96. None when the desktop sets neither, and on
// Windows, whose screen DPI above is always known. `video_driver` names SDL's driver (or is
// null): only a window on a desktop (x11, wayland) is drawn at the desktop's setting; drivers
// that draw nowhere (offscreen, dummy) have none.
std::optional<float> PLATFORM_DesktopDpi(const char* video_driver);

// Starts `program` with `arguments` (argument 0 is supplied from `program`), without a shell,
// and blocks until it exits. Returns its exit status, or -1 when it could not be started or its
// status could not be read. On Windows the texts are UTF-8 and each argument is quoted.
int PLATFORM_RunAndWait(const std::string& program, const std::vector<std::string>& arguments);

// Starts the executable named `executable_name` that sits in the running executable's
// directory, with `arguments`, and waits for it as PLATFORM_RunAndWait does. On Windows the
// command line is: quote, own directory with its backslash, name, quote, then for each argument
// a blank and the argument in quotes; name and arguments are converted from UTF-8. -1 as well when
// the own directory cannot be had.
int PLATFORM_RunBesideSelf(const std::string& executable_name,
                           const std::vector<std::string>& arguments);

// How a program started by PLATFORM_StartBesideSelf went.
struct PlatformRunResult {
  bool started = false;  // false: it never ran, and `reason` says why
  int status = -1;       // its exit status; -1 when it could not be read
  std::string program;   // the path that was started (empty when the own directory is unknown)
  std::string reason;    // the system's reason when it could not be started
};

// PLATFORM_RunBesideSelf that says why a program could not be started, and runs `on_started`
// once the program runs and before waiting for it (the tool gives up its screen there, and
// only there, so that a game that never starts leaves the tool as it was).
PlatformRunResult PLATFORM_StartBesideSelf(const std::string& executable_name,
                                           const std::vector<std::string>& arguments,
                                           const std::function<void()>& on_started);

// Opens a file, directory or web address with the desktop's default handler, without a shell.
// True when the handler opened it (on Windows: ShellExecute's result above 32). Elsewhere the
// opener (xdg-open) is given a moment to report: false when it is missing or exits with a
// non-zero status in that time, true when it succeeds or is still running then.
bool PLATFORM_OpenWithDefaultHandler(const std::string& path_or_address);

// Whether a native file dialog exists; none does on the supported systems, so file selectors
// behave as text input boxes.
bool PLATFORM_HasFileDialog();

// The stream for what the program prints on request (its version, its usage): standard output,
// except where that goes nowhere. A windowed Windows program has no console of its own, so
// when its standard output is not redirected to a file or pipe, the console of the program
// that started it (a command prompt) is attached, if that has one, and a stream on it returned.
std::FILE* PLATFORM_ConsoleOutput();

// A socket's native handle (a file descriptor, or a Windows SOCKET) as a plain integer, for the
// few calls below that look at a socket another library opened.
using PlatformSocket = long long;

// Whether `socket` is a UDP socket whose local port is `port` (host order).
bool PLATFORM_IsUdpSocketOnPort(PlatformSocket socket, int port);

// Waits up to `timeout_ms` until a datagram (or an error) waits on `socket`, without reading
// it. 1 when one waits, 0 when the time ran out, -1 when the socket cannot be waited on. Safe
// beside another thread's receive on the same socket.
int PLATFORM_WaitReadable(PlatformSocket socket, int timeout_ms);

// Asks the system to stamp each datagram the socket receives with its arrival time (the
// kernel's receive timestamp). False where it cannot: then PLATFORM_ReceiveDatagram gives no
// age, and Windows has none.
bool PLATFORM_EnableReceiveTimestamps(PlatformSocket socket);

// One datagram as PLATFORM_ReceiveDatagram took it.
struct PlatformDatagram {
  int length = 0;
  unsigned host = 0;        // sender, network byte order
  unsigned short port = 0;  // sender, network byte order
  // Microseconds from the datagram's arrival to its receipt, when the socket stamps datagrams.
  std::optional<long long> age_us;
};

// Takes one waiting datagram off `socket` without blocking, at most `size` bytes of it into
// `buffer`. 1 when one was taken, 0 when none waits, -1 on a socket error (its text in *error).
int PLATFORM_ReceiveDatagram(PlatformSocket socket,
                             void* buffer,
                             int size,
                             PlatformDatagram* datagram,
                             std::string* error);
