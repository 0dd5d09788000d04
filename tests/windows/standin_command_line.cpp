// Linked into the stand-in game on Windows: before main runs, appends the process's command line,
// exactly as the system hands it over, to the file named by QUINCE_STANDIN_COMMAND_LINE (UTF-8,
// one line per start).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct CommandLineRecord {
  CommandLineRecord() {
    const wchar_t* path = _wgetenv(L"QUINCE_STANDIN_COMMAND_LINE");
    if (path == nullptr) {
      return;
    }
    const wchar_t* line = GetCommandLineW();
    const int size = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8.data(), size, nullptr, nullptr);
    if (std::FILE* out = _wfopen(path, L"ab")) {
      std::fprintf(out, "%s\n", utf8.c_str());
      std::fclose(out);
    }
  }
};

const CommandLineRecord kRecord;

}  // namespace
