// Stand-in for the core's SDL services in the Windows build without SDL: no error box (the
// message is on standard error already), the system's tick count, SDL's preference-directory
// layout under %APPDATA%, and hints kept in a table.
#include <windows.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/platform.h"
#include "system.h"
#include "system_sdl.h"

namespace {

std::map<std::string, std::string>& Hints() {
  static std::map<std::string, std::string> hints;
  return hints;
}

}  // namespace

void I_ShowErrorBox(const char* /*title*/, const char* /*message*/) {}

void I_ShutDownSdl() {}

std::uint32_t I_Ticks() {
  return static_cast<std::uint32_t>(GetTickCount64());
}

// As SDL does on Windows: %APPDATA%, then the organisation (when not empty) and the
// application, each created, with a trailing backslash; UTF-8 whatever the letters.
std::optional<std::string> I_PreferenceDirectory(const char* org, const char* app) {
  const std::optional<std::string> appdata = PLATFORM_GetEnvironment("APPDATA");
  if (!appdata || app == nullptr || *app == '\0') {
    return std::nullopt;
  }
  std::string path = *appdata;
  for (const char* part : {org, app}) {
    if (part != nullptr && *part != '\0') {
      path += '\\';
      path += part;
      PLATFORM_CreateDirectory(path);
    }
  }
  return path + '\\';
}

void I_SetHint(const char* name, const char* value) {
  Hints()[name] = value;
}
