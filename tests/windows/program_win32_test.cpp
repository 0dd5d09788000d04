// Tests of the built Windows programs: the resources each carries (the project's icon, version
// information, the application manifest) and -version and -help reaching the console of the
// prompt that started them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "win_test_support.h"

namespace {

// Checks the finished executables from outside. The resource tests walk kPrograms, open each
// program as data or query its version block, and compare what they find with the source icon,
// QUINCE_VERSION and fixed manifest texts. The console test starts a program as a child process
// and reads its text back from a console that the test process allocated beforehand. Program paths
// come from ProgramPath, so the programs must stand directly under QUINCE_BUILD_ROOT before the
// tests run.
const char* const kPrograms[] = {"quince-setup.exe", "quince-murk-setup.exe",
                                 "quince-veyloth-setup.exe", "quince-ulvar-setup.exe",
                                 "quince-torvin-setup.exe"};

// Each char becomes one wchar_t without decoding, so the text must be ASCII: a letter of two UTF-8
// bytes would come out as two characters.
std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

std::string ProgramPath(const std::string& name) {
  return std::string(QUINCE_BUILD_ROOT) + "\\" + name;
}

// The program's image, mapped for its resources only.
class Resources {
 public:
  // Loading as data runs no entry point and resolves no imports. A failed load leaves module_
  // null, and callers must check loaded() before Get, because FindResourceA searches the running
  // test program itself when the module is null.
  explicit Resources(const std::string& path)
      : module_(LoadLibraryExW(Wide(path).c_str(),
                               nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~Resources() {
    if (module_ != nullptr) {
      FreeLibrary(module_);
    }
  }
  // A copy would free the same module a second time.
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  bool loaded() const { return module_ != nullptr; }
  // The bytes are copied with the size the resource reports, so embedded zeros survive and the
  // string may outlive the module. A missing resource and one that cannot be locked both give an
  // empty string.
  std::string Get(const char* type, unsigned id) const {
    HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(id), type);
    if (found == nullptr) {
      return {};
    }
    HGLOBAL data = LoadResource(module_, found);
    const void* bytes = data != nullptr ? LockResource(data) : nullptr;
    return bytes != nullptr
               ? std::string(static_cast<const char*>(bytes), SizeofResource(module_, found))
               : std::string();
  }

 private:
  HMODULE module_;
};

// Low byte first: 0x34 0x12 gives 0x1234. The casts to unsigned char keep bytes from 0x80 up from
// being sign-extended into the high half. The caller must make sure that at + 1 lies inside the
// string.
std::uint16_t U16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The low half comes first, so 78 56 34 12 in hexadecimal gives 0x12345678. Widening before the
// shift keeps a high half of 0x8000 or more from overflowing a signed int.
std::uint32_t U32(const std::string& bytes, std::size_t at) {
  return U16(bytes, at) | static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16;
}

// The images of an icon file, by their width, exactly as stored.
std::vector<std::pair<int, std::string>> IconFileImages(const std::string& file) {
  std::vector<std::pair<int, std::string>> images;
  // A header of six bytes ends with the image count at offset 4, and entries of 16 bytes follow
  // it: entry 2 starts at 6 + 16 * 2 = 38.
  const int count = U16(file, 4);
  for (int i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
    // One byte cannot hold 256, so the format stores that width as 0.
    const int width = static_cast<unsigned char>(file[entry]);
    // An entry keeps the image's length at offset 8 and its place in the file at offset 12,
    // whereas substr wants the place first.
    images.emplace_back(width == 0 ? 256 : width,
                        file.substr(U32(file, entry + 12), U32(file, entry + 8)));
  }
  return images;
}

TEST(ProgramResources, EveryProgramCarriesTheProjectsIcon) {
  const auto expected = IconFileImages(
      wintest::ReadBytes(std::string(QUINCE_SOURCE_DIR) + "\\data\\windows\\quince-setup.ico"));
  // Fixing the count keeps the loops below from passing with nothing to compare.
  ASSERT_EQ(expected.size(), 5u);
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    Resources resources(ProgramPath(program));
    ASSERT_TRUE(resources.loaded());
    // The group lists each image (width, height, colours, reserved, planes, bits, size) and the
    // number of the icon resource that holds it.
    const std::string group = resources.Get(RT_GROUP_ICON, 1);
    // The count at offset 4 can be read only when the whole header of six bytes is there.
    ASSERT_GE(group.size(), 6u);
    ASSERT_EQ(U16(group, 4), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // Entries here take 14 bytes, not the 16 of the file, because they end in a resource number
      // of two bytes instead of a file offset of four. Entry 1 starts at 20.
      const std::size_t entry = 6 + 14 * i;
      const int width = static_cast<unsigned char>(group[entry]);
      EXPECT_EQ(width, expected[i].first);
      EXPECT_EQ(U16(group, entry + 6), 32);
      const std::string image = resources.Get(RT_ICON, U16(group, entry + 12));
      EXPECT_EQ(image, expected[i].second) << "the " << width << " pixel image";
      // Has Windows build an icon from the stored bytes, so an image that equals the source but
      // that the system cannot decode still fails. The comparison above does not stop the test, so
      // this runs after a mismatch too.
      HICON icon = CreateIconFromResourceEx(
          reinterpret_cast<BYTE*>(const_cast<char*>(image.data())),
          static_cast<DWORD>(image.size()), TRUE, 0x00030000, width, width, 0);
      EXPECT_NE(icon, nullptr) << "the " << width << " pixel image";
      if (icon != nullptr) {
        DestroyIcon(icon);
      }
    }
  }
}

// Looks in the 040904B0 string table only; a string stored under another key gives an empty
// result. The value found points into `info`, so it is copied before returning, and narrowing it
// char by char suits ASCII text.
std::string VersionString(const std::vector<char>& info, const wchar_t* name) {
  void* value = nullptr;
  UINT size = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &size) || size == 0) {
    return {};
  }
  const std::wstring wide(static_cast<const wchar_t*>(value));
  return std::string(wide.begin(), wide.end());
}

TEST(ProgramResources, VersionInformationIsTheProjects) {
  const std::string version = QUINCE_VERSION;
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    const std::wstring path = Wide(ProgramPath(program));
    DWORD ignored = 0;
    // A size of 0 means the program has no version information that can be read.
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixed_size = 0;
    // The path of a single backslash selects the fixed binary part. `fixed` then points into
    // `info`, which must stay alive and unchanged while it is read.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixed_size));
    // Each DWORD packs two parts, the high word first: for 5.7.2 the MS half is 0x00050007 and the
    // LS half 0x00020000, which leaves 0 as the fourth part.
    const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, version);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), 0);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(VersionString(info, L"ProductVersion"), version);
    EXPECT_EQ(VersionString(info, L"FileVersion"), version);
    EXPECT_EQ(VersionString(info, L"ProductName"), "Quince Murk Setup");
  }
}

TEST(ProgramResources, ManifestAsksForDpiAwarenessUtf8AndCommonControls) {
  const char* const wanted[] = {
      "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm"
      "</dpiAware>",
      "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
      "PerMonitorV2, PerMonitor</dpiAwareness>",
      "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8"
      "</activeCodePage>",
      "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
      "</longPathAware>",
      "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
      "<requestedExecutionLevel level=\"asInvoker\"",
  };
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    Resources resources(ProgramPath(program));
    ASSERT_TRUE(resources.loaded());
    std::string manifest = resources.Get(RT_MANIFEST, 1);
    ASSERT_FALSE(manifest.empty());
    // Attributes may be laid out over several lines; compare with single blanks.
    std::string flat;
    for (char c : manifest) {
      const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
      if (!blank || (!flat.empty() && flat.back() != ' ')) {
        flat += blank ? ' ' : c;
      }
    }
    for (const char* text : wanted) {
      EXPECT_NE(flat.find(text), std::string::npos) << text;
    }
    EXPECT_NE(flat.find("version=\"" + std::string(QUINCE_VERSION) + ".0\""), std::string::npos);
  }
}

// A console of this process's own, as a command prompt has, read back as its lines.
class OwnConsole {
 public:
  // A process can have one console at most, and AllocConsole fails while it is still attached to
  // another, so the old one is let go first.
  OwnConsole() {
    FreeConsole();
    created_ = AllocConsole() != FALSE;
  }
  ~OwnConsole() { FreeConsole(); }
  OwnConsole(const OwnConsole&) = delete;
  OwnConsole& operator=(const OwnConsole&) = delete;

  bool created() const { return created_; }
  // Reads from the top row down to the cursor's, then drops empty rows at the end. One line of
  // output with its newline leaves the cursor on row 1 and still counts as one line. An unreadable
  // console gives an empty list.
  std::vector<std::string> Lines() const {
    // CONOUT$ names the console's active screen buffer even when the test's own standard output is
    // redirected.
    HANDLE out =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    std::vector<std::string> lines;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (out == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out, &info)) {
      return lines;
    }
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
      std::wstring cells(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD read = 0;
      ReadConsoleOutputCharacterW(out, cells.data(), static_cast<DWORD>(cells.size()), {0, row},
                                  &read);
      cells.resize(read);
      // In a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row is
      // erased.
      cells.erase(cells.find_last_not_of(L' ') + 1);
      lines.emplace_back(cells.begin(), cells.end());
    }
    CloseHandle(out);
    while (!lines.empty() && lines.back().empty()) {
      lines.pop_back();
    }
    return lines;
  }

 private:
  bool created_ = false;
};

// Started as a prompt starts a windowed program on Windows: no standard handles handed over and
// not attached to the prompt's console. Wine would otherwise attach a windowed program to its
// parent's console, and hand it the parent's handle values, which need not be valid in the child.
DWORD RunFromPrompt(const std::string& command_line) {
  // CreateProcessW may write into the command line it is given, so it gets a local buffer that can
  // be changed.
  std::wstring line = Wide(command_line);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  // The handle fields of `startup` stay zero, and this flag makes the child take those instead of
  // the parent's handles.
  startup.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION process{};
  // A detached child begins without a console, so its text shows up in the test's console only if
  // the program attaches to it by itself.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                      nullptr, &startup, &process)) {
    return 0xffffffff;
  }
  // After a minute the wait gives up without ending the child. The status then read is
  // STILL_ACTIVE, which is not 0, so a hanging program fails the test like one that could not be
  // started.
  WaitForSingleObject(process.hProcess, 60000);
  DWORD status = 0xffffffff;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status;
}

TEST(ProgramConsole, VersionAndHelpAreWrittenToThePromptsConsole) {
  struct Case {
    const char* program;
    const char* option;
    const char* first_line;
  } const cases[] = {
      {"quince-setup.exe", "-version", "Quince Murk 5.7.2"},
      {"quince-ulvar-setup.exe", "--version", "Quince Murk 5.7.2"},
      {"quince-setup.exe", "-help", "Usage: quince-setup [OPTION]... [DATA FILE]..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.option);
    // Each case gets a new, empty console, so lines[0] is the first line of this program. It must
    // exist before the child starts, since the child looks for its parent's console.
    OwnConsole console;
    ASSERT_TRUE(console.created());
    EXPECT_EQ(RunFromPrompt("\"" + ProgramPath(c.program) + "\" " + c.option), 0u);
    const std::vector<std::string> lines = console.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.first_line);
    // Help must run to more than five lines, while a version request must print its single line
    // and nothing more.
    if (std::strcmp(c.option, "-help") == 0) {
      EXPECT_GT(lines.size(), 5u);
    } else {
      EXPECT_EQ(lines.size(), 1u);
    }
  }
}

}  // namespace
