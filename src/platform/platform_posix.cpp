// Operating-system services for POSIX systems (Linux).
#include <errno.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/platform.h"

extern char** environ;

namespace {

std::optional<std::string> DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) {
    return std::nullopt;
  }
  return path.substr(0, slash == 0 ? 1 : slash);
}

// Runs the program at `program` and waits for it.
int Spawn(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return -1;
    }
  }
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  return -1;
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
  const char* temp = std::getenv("TEMP");
  return temp != nullptr ? temp : ".";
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

std::optional<std::string> PLATFORM_ReadRegistryString(PlatformRegistryRoot /*root*/,
                                                       const std::string& /*subkey*/,
                                                       const std::string& /*value_name*/) {
  return std::nullopt;
}

std::optional<int> PLATFORM_ScreenDpi() {
  return std::nullopt;
}

int PLATFORM_RunAndWait(const std::string& program, const std::vector<std::string>& arguments) {
  return Spawn(program, arguments);
}

int PLATFORM_RunBesideSelf(const std::string& executable_name,
                           const std::vector<std::string>& arguments) {
  // Without our own directory a bare name would be looked up in the working directory, which may
  // hold anything; only the game installed beside the tool is ever started.
  const auto dir = PLATFORM_ExecutableDirectory();
  if (!dir) {
    return -1;
  }
  return Spawn((*dir == "/" ? "/" : *dir + "/") + executable_name, arguments);
}

bool PLATFORM_OpenWithDefaultHandler(const std::string& path_or_address) {
  // Handlers may stay in the foreground until the page or folder is closed, so the tool does not
  // wait; handlers started earlier are reaped here once they have ended.
  static std::vector<pid_t> running;
  std::erase_if(running, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
  // The target is handed over as one argument, so no shell ever parses any of its text.
  std::string program = "xdg-open";
  std::string target = path_or_address;
  char* argv[] = {program.data(), target.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    return false;
  }
  running.push_back(pid);
  return true;
}

bool PLATFORM_HasFileDialog() {
  return false;
}

std::FILE* PLATFORM_ConsoleOutput() {
  return stdout;
}
