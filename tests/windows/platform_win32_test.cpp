// Tests of the Windows platform layer: paths, the module path, directories, the environment,
// registry reads, the screen's DPI, starting programs and the shell's "open".
#include "platform/platform.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_address.h"
#include "platform/wide_path.h"
#include "win_test_support.h"

namespace {

namespace fs = std::filesystem;
using wintest::ReadBytes;
using wintest::ScratchDir;

TEST(PlatformWin32, SeparatorAndAbsolutePaths) {
  EXPECT_EQ(PLATFORM_PATH_SEPARATOR, '\\');
  // A path counts as absolute when it starts with a letter, a colon and a backslash, or with two
  // backslashes. "C:murk.wad" fails because it depends on the current directory of drive C, and
  // "\murk2" because it depends on the current drive. "1:\games" fails because a drive is named by
  // a letter.
  struct Case {
    const char* path;
    bool absolute;
  } const cases[] = {
      {"C:\\games\\murk.wad", true},
      {"d:\\", true},
      {"\\\\server\\share\\x", true},
      {"C:murk.wad", false},
      {"C:/games", false},
      {"\\murk2", false},
      {"murk.wad", false},
      {".\\murk.wad", false},
      {"", false},
      {"/usr/games/murk.wad", false},
      {"1:\\games", false},
      {"\\", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PLATFORM_IsAbsolutePath(c.path), c.absolute) << c.path;
  }
}

TEST(PlatformWin32, ExecutablePathIsTheModulePath) {
  const auto path = PLATFORM_ExecutablePath();
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(PLATFORM_IsAbsolutePath(*path)) << *path;
  EXPECT_TRUE(path->ends_with("\\windows_tests.exe")) << *path;
  EXPECT_TRUE(fs::exists(*path));
  const auto dir = PLATFORM_ExecutableDirectory();
  ASSERT_TRUE(dir.has_value());
  // The directory comes without a trailing backslash, so joining it to the program's name gives
  // back the full path exactly.
  EXPECT_EQ(*dir + "\\windows_tests.exe", *path);
}

TEST(PlatformWin32, TempDirectoryIsTempOrTheWorkingDirectory) {
  // The text is copied before TEMP changes, as the pointer from getenv may not outlive a change to
  // the environment. An empty copy stands for "was not set", and TEMP then stays unset at the end.
  const std::string saved = std::getenv("TEMP") != nullptr ? std::getenv("TEMP") : "";
  ASSERT_TRUE(PLATFORM_SetEnvironment("TEMP", "D:\\scratch space"));
  EXPECT_EQ(PLATFORM_TempDirectory(), "D:\\scratch space");
  unsetenv("TEMP");
  EXPECT_EQ(PLATFORM_TempDirectory(), ".");
  if (!saved.empty()) {
    PLATFORM_SetEnvironment("TEMP", saved);
  }
}

TEST(PlatformWin32, SystemTempDirectoryExistsWithoutTrailingBackslash) {
  const std::string dir = PLATFORM_SystemTempDirectory();
  EXPECT_TRUE(PLATFORM_IsAbsolutePath(dir)) << dir;
  EXPECT_NE(dir.back(), '\\');
  EXPECT_TRUE(fs::is_directory(dir)) << dir;
}

TEST(PlatformWin32, CreateDirectoryMakesOneLevelOnly) {
  ScratchDir scratch;
  const std::string one = scratch.str() + "\\one";
  EXPECT_TRUE(PLATFORM_CreateDirectory(one));
  EXPECT_TRUE(fs::is_directory(one));
  EXPECT_FALSE(PLATFORM_CreateDirectory(one));  // exists already
  EXPECT_FALSE(PLATFORM_CreateDirectory(scratch.str() + "\\missing\\two"));
  // The failed call must not leave the missing parent behind.
  EXPECT_FALSE(fs::exists(scratch.path() / "missing"));
}

TEST(PlatformWin32, EnvironmentReachesTheSystemAndTheCRuntime) {
  // The C runtime keeps its own copy of the environment beside the system's, so a value set in
  // just one of them would be missed by readers of the other. Both are checked.
  ASSERT_TRUE(PLATFORM_SetEnvironment("QUINCE_PLATFORM_PROBE", "a value"));
  EXPECT_STREQ(std::getenv("QUINCE_PLATFORM_PROBE"), "a value");
  // Started programs inherit the system's copy.
  char buffer[64] = {};
  // The result is the length without the terminator: "a value" has 7 characters.
  EXPECT_EQ(GetEnvironmentVariableA("QUINCE_PLATFORM_PROBE", buffer, sizeof buffer), 7u);
  EXPECT_STREQ(buffer, "a value");
}

// Registry values under a key of this test's own.
class PlatformRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name and the process id make the key unique, so tests and runs side by side do
    // not see or delete each other's values.
    key_ = std::string("Software\\QuinceMurkTest\\") +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
           std::to_string(GetCurrentProcessId());
  }
  void TearDown() override { wintest::DeleteMachineKey(key_); }

  std::optional<std::string> Read(const char* name) const {
    return PLATFORM_ReadRegistryString(PlatformRegistryRoot::LocalMachine, key_, name);
  }

  std::string key_;
};

TEST_F(PlatformRegistry, PlainStringsAreReadOthersAreNot) {
  struct Case {
    const char* name;
    unsigned long type;
    // The exact bytes put in the registry, terminator included where there is one. The explicit
    // lengths in the table keep the zero bytes: "C:\Games\Murk" is 13 characters, stored as 14.
    std::string stored;
    // No value means that the reader refuses the type. That differs from an empty text, which a
    // REG_SZ gives even when no bytes at all are stored.
    std::optional<std::string> read;
  };
  const Case cases[] = {
      {"terminated", REG_SZ, std::string("C:\\Games\\Murk\0", 14), "C:\\Games\\Murk"},
      // Stored without its terminator: the reader ends the text after the stored size.
      {"unterminated", REG_SZ, "C:\\Steam", "C:\\Steam"},
      {"empty", REG_SZ, std::string("\0", 1), ""},
      {"nothing", REG_SZ, "", ""},
      {"blanks", REG_SZ, std::string("C:\\Program Files\\x \0", 21), "C:\\Program Files\\x "},
      {"expandable", REG_EXPAND_SZ, std::string("%ProgramFiles%\\Murk\0", 20), std::nullopt},
      {"number", REG_DWORD, std::string("\x01\x02\x03\x04", 4), std::nullopt},
      {"list", REG_MULTI_SZ, std::string("a\0b\0\0", 5), std::nullopt},
      {"bytes", REG_BINARY, "C:\\Games", std::nullopt},
  };
  for (const Case& c : cases) {
    wintest::WriteMachineValue(key_, c.name, c.type, c.stored);
  }
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.name), c.read) << c.name;
  }
  EXPECT_EQ(Read("absent"), std::nullopt);
  EXPECT_EQ(PLATFORM_ReadRegistryString(PlatformRegistryRoot::LocalMachine, key_ + "\\missing",
                                        "terminated"),
            std::nullopt);
}

TEST_F(PlatformRegistry, CurrentUserIsASeparateRoot) {
  wintest::WriteMachineString(key_, "where", "machine");
  EXPECT_EQ(PLATFORM_ReadRegistryString(PlatformRegistryRoot::CurrentUser, key_, "where"),
            std::nullopt);
  // The value is there under the machine root, so the empty result above comes from the choice of
  // root and not from a failed write.
  EXPECT_EQ(Read("where"), "machine");
}

TEST(PlatformWin32, ScreenDpiComesFromTheScreensDeviceContext) {
  const auto dpi = PLATFORM_ScreenDpi();
  ASSERT_TRUE(dpi.has_value());
  // A null window asks for the device context of the whole screen. It is borrowed from the system
  // and has to be given back with ReleaseDC.
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(*dpi, GetDeviceCaps(screen, LOGPIXELSX));
  ReleaseDC(nullptr, screen);
  EXPECT_GT(*dpi, 0);
}

bool UnderWine() {
  // Wine's ntdll exports this function and that of Windows does not. The module is loaded in every
  // process, so its handle can be asked for without loading it.
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

// Run by the test below in a process of its own, which reads the setting when it starts: the
// exit status is the DPI.
TEST(PlatformDpiChild, DISABLED_ExitWithTheDpi) {
  // Leaving here skips the test framework's own exit status, which would otherwise replace the
  // DPI. In a normal run this would end the whole program, hence the DISABLED_ prefix. A missing
  // DPI gives -1, which matches neither value the parent expects.
  std::exit(PLATFORM_ScreenDpi().value_or(-1));
}

TEST(PlatformWin32, ScreenDpiFollowsTheSystemsSetting) {
  if (!UnderWine()) {
    GTEST_SKIP() << "changes the user's display setting: only in a Wine prefix of its own";
  }
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0,
                            KEY_READ | KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD saved = 0;
  DWORD saved_size = sizeof saved;
  // Remembers whether the value existed at all, since the clean-up must delete it again if it did
  // not.
  const bool had_value =
      RegQueryValueExA(key, "LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&saved),
                       &saved_size) == ERROR_SUCCESS;
  const std::string self = PLATFORM_ExecutablePath().value_or("");
  for (DWORD dpi : {120u, 144u}) {
    RegSetValueExA(key, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
    // The filter alone would not run a disabled test, so the second flag is needed too. A failed
    // EXPECT does not leave the function, so the user's setting is still restored below.
    EXPECT_EQ(PLATFORM_RunAndWait(self, {"--gtest_filter=PlatformDpiChild.DISABLED_ExitWithTheDpi",
                                         "--gtest_also_run_disabled_tests"}),
              static_cast<int>(dpi));
  }
  if (had_value) {
    RegSetValueExA(key, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&saved),
                   sizeof saved);
  } else {
    RegDeleteValueA(key, "LogPixels");
  }
  RegCloseKey(key);
}

// Starts the stand-in game by its full path and reads back how it was started.
class PlatformProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = scratch_.path() / "standin.log";
    command_lines_ = scratch_.path() / "command-lines.txt";
    PLATFORM_SetEnvironment("QUINCE_STANDIN_LOG", log_.string());
    PLATFORM_SetEnvironment("QUINCE_STANDIN_COMMAND_LINE", command_lines_.string());
    unsetenv("QUINCE_STANDIN_STATUS");
  }
  void TearDown() override {
    unsetenv("QUINCE_STANDIN_LOG");
    unsetenv("QUINCE_STANDIN_COMMAND_LINE");
    unsetenv("QUINCE_STANDIN_STATUS");
  }

  // Gives the text after the tag for each log line that starts with the tag and a blank, in log
  // order: "argc 7" gives "7" for "argc". The blank keeps a tag from matching a longer one, and a
  // line with nothing after it gives an empty text, which is how an empty argument shows up.
  std::vector<std::string> Records(const std::string& tag) const {
    std::vector<std::string> texts;
    std::string log = ReadBytes(log_);
    std::size_t start = 0;
    while (start < log.size()) {
      std::size_t end = log.find('\n', start);
      // A last line without a line end still counts.
      if (end == std::string::npos) {
        end = log.size();
      }
      const std::string line = log.substr(start, end - start);
      if (line.rfind(tag + " ", 0) == 0) {
        texts.push_back(line.substr(tag.size() + 1));
      }
      start = end + 1;
    }
    return texts;
  }

  ScratchDir scratch_;
  fs::path log_;
  fs::path command_lines_;
};

TEST_F(PlatformProcess, ArgumentsArriveUnchangedAndTheStatusIsReturned) {
  PLATFORM_SetEnvironment("QUINCE_STANDIN_STATUS", "42");
  // Each of these is easy to lose or split on a single command line: a blank needs quotes, an
  // empty argument needs a pair of them, a backslash before the closing quote must be doubled, and
  // inner quotes must be escaped.
  const std::vector<std::string> arguments = {
      "plain", "with blank", "", "ends in backslash\\", "a \"quoted\" word", "C:\\a\\b"};
  EXPECT_EQ(PLATFORM_RunAndWait(QUINCE_STANDIN_GAME, arguments), 42);
  // Six arguments and the program's own name.
  EXPECT_EQ(Records("argc"), std::vector<std::string>{"7"});
  EXPECT_EQ(Records("argv"), arguments);
  EXPECT_EQ(Records("status"), std::vector<std::string>{"42"});
}

TEST_F(PlatformProcess, ExitStatusesPassThroughWhole) {
  // 259 is also the value that means "still running": a game that ends with it has ended.
  for (const char* status : {"0", "1", "255", "259", "-1", "70000"}) {
    PLATFORM_SetEnvironment("QUINCE_STANDIN_STATUS", status);
    // 70000 does not fit in 16 bits, so it shows that nothing is cut off. An exit status of -1
    // looks the same to the caller as a program that could not be started.
    EXPECT_EQ(PLATFORM_RunAndWait(QUINCE_STANDIN_GAME, {}), std::stoi(status)) << status;
  }
}

TEST_F(PlatformProcess, ProgramThatCannotBeStartedGivesMinusOne) {
  EXPECT_EQ(PLATFORM_RunAndWait(scratch_.str() + "\\no-such-game.exe", {"x"}), -1);
  // Not an executable at all.
  wintest::WriteBytes(scratch_.path() / "text.exe", "not a program");
  EXPECT_EQ(PLATFORM_RunAndWait(scratch_.str() + "\\text.exe", {}), -1);
  EXPECT_FALSE(fs::exists(log_));
}

TEST_F(PlatformProcess, BesideSelfMissingGameGivesMinusOne) {
  // Nothing of that name sits beside the test program.
  EXPECT_EQ(PLATFORM_RunBesideSelf("quince-no-such-game.exe", {"@x.rsp"}), -1);
  EXPECT_FALSE(fs::exists(log_));
}

TEST(PlatformShell, OpenReportsAMissingFile) {
  ScratchDir scratch;
  EXPECT_FALSE(PLATFORM_OpenWithDefaultHandler(scratch.str() + "\\missing.txt"));
}

TEST(PlatformShell, OpenRunsTheDefaultActionOfAFile) {
  // The default action of a batch file is to run it: the file it writes shows that the shell
  // was asked to open it, with the verb "open".
  ScratchDir scratch;
  const fs::path marker = scratch.path() / "opened.txt";
  // The batch file quotes the marker's path in case it has blanks, and its own name has one to
  // show that the shell gets the path whole.
  wintest::WriteBytes(scratch.path() / "open me.bat",
                      "@echo opened> \"" + marker.string() + "\"\r\n");
  ASSERT_TRUE(PLATFORM_OpenWithDefaultHandler((scratch.path() / "open me.bat").string()));
  // The shell does not wait for the program it starts.
  for (int i = 0; i < 200 && ReadBytes(marker).find("opened") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_NE(ReadBytes(marker).find("opened"), std::string::npos);
}

// A help page beside the program is named by a file: address: the shell would hand any such
// address to the browser, so a missing file is reported here, and one that is there is opened
// as the file itself, in a folder of blanks and letters beyond ASCII too.
TEST(PlatformShell, FileAddressesAreOpenedAsTheirFileOrReportedMissing) {
  ScratchDir scratch;
  const std::string folder = scratch.str() + "\\Hilfe f\xC3\xBCr J\xC3\xA9r\xC3\xB4me";
  ASSERT_TRUE(PLATFORM_CreateDirectory(folder));
  const std::string address = PLATFORM_FileAddress(folder);
  EXPECT_FALSE(PLATFORM_OpenWithDefaultHandler(address + "missing.html"));
  EXPECT_FALSE(PLATFORM_OpenWithDefaultHandler(address + "cut%2"));
  const fs::path marker = scratch.path() / "opened.txt";
  wintest::WriteBytes(fs::path(PLATFORM_Widen(folder)) / "open me.bat",
                      "@echo opened> \"" + marker.string() + "\"\r\n");
  ASSERT_TRUE(PLATFORM_OpenWithDefaultHandler(address + "open%20me.bat"));
  for (int i = 0; i < 200 && ReadBytes(marker).find("opened") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_NE(ReadBytes(marker).find("opened"), std::string::npos);
}

TEST(PlatformWin32, NoFileDialog) {
  EXPECT_FALSE(PLATFORM_HasFileDialog());
}

}  // namespace
