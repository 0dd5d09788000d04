// setenv and unsetenv for the tests shared with POSIX builds, on the Windows C runtime's
// _putenv_s, which also changes the environment that started programs inherit.
#pragma once

#include <cstdlib>
#include <string>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (overwrite == 0 && std::getenv(name) != nullptr) {
    return 0;
  }
  // An empty value would remove the variable: the C runtime cannot hold an empty one.
  return _putenv_s(name, value) == 0 ? 0 : -1;
}

inline int unsetenv(const char* name) {
  return _putenv_s(name, "") == 0 ? 0 : -1;
}

// std::filesystem paths are wide on Windows: the shared tests hand their c_str() over as well.
inline int setenv(const char* name, const wchar_t* value, int overwrite) {
  if (overwrite == 0 && std::getenv(name) != nullptr) {
    return 0;
  }
  std::wstring wide_name;
  for (const char* c = name; *c != '\0'; ++c) {
    wide_name += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  }
  return _wputenv_s(wide_name.c_str(), value) == 0 ? 0 : -1;
}
