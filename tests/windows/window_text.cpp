// For the end-to-end tests under Wine: prints the controls of every top-level window whose
// title is the first argument, one line each, "<class>\t<text>" in UTF-8, so that a test can
// read what a message box of another program says. Exits with 1 when no such window is shown.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring Text(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
  wchar_t name[128] = {};
  GetClassNameW(control, name, 128);
  std::printf("%s\t%s\n", Utf8(name).c_str(), Utf8(Text(control)).c_str());
  return TRUE;
}

struct Search {
  std::wstring title;
  int found = 0;
};

BOOL CALLBACK PrintWindow(HWND window, LPARAM data) {
  Search* search = reinterpret_cast<Search*>(data);
  if (IsWindowVisible(window) && Text(window) == search->title) {
    ++search->found;
    EnumChildWindows(window, PrintControl, 0);
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quince-window-text TITLE\n");
    return 2;
  }
  Search search{argv[1]};
  EnumWindows(PrintWindow, reinterpret_cast<LPARAM>(&search));
  return search.found > 0 ? 0 : 1;
}
