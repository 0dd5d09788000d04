// Reasons of failed system calls as texts.
#include "platform/system_error.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include "platform/wide_path.h"
#endif

std::string PLATFORM_ErrnoText(int error) {
  return std::strerror(error);
}

#ifdef _WIN32

std::string PLATFORM_LastErrorText() {
  const DWORD error = GetLastError();
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason;
  if (length > 0 && text != nullptr) {
    reason = PLATFORM_Narrow(std::wstring_view(text, length));
  }
  LocalFree(text);
  // The system's texts end in a line break, which a message box would show as an empty line.
  while (!reason.empty() &&
         (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) {
    reason.pop_back();
  }
  if (reason.empty()) {
    reason = "Windows error " + std::to_string(error);
  }
  return reason;
}

#else

std::string PLATFORM_LastErrorText() {
  return PLATFORM_ErrnoText(errno);
}

#endif
