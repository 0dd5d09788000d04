// UTF-8 paths and texts as Windows' wide-character calls take them, and back.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <string_view>

// Texts inside the program are UTF-8 (SDL hands the command line over that way); a text that is
// not valid UTF-8 gives an empty result, which no file call accepts.
inline std::wstring PLATFORM_Widen(std::string_view text, UINT code_page = CP_UTF8) {
  if (text.empty()) {
    return {};
  }
  const int length = static_cast<int>(text.size());
  const DWORD flags = code_page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
  const int wide_length = MultiByteToWideChar(code_page, flags, text.data(), length, nullptr, 0);
  if (wide_length <= 0) {
    return {};
  }
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(code_page, flags, text.data(), length, wide.data(), wide_length);
  return wide;
}

inline std::string PLATFORM_Narrow(std::wstring_view wide) {
  if (wide.empty()) {
    return {};
  }
  const int length = static_cast<int>(wide.size());
  const int narrow_length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (narrow_length <= 0) {
    return {};
  }
  std::string narrow(static_cast<std::size_t>(narrow_length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, narrow.data(), narrow_length, nullptr,
                      nullptr);
  return narrow;
}
#endif
