// The support library's paths and files on Windows: backslash paths with drive letters, the
// temporary path, and the search under several letter cases on file names that ignore case.
#include "misc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "win_test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(MiscWin32, DirectoryOfDriveLetterAndNetworkPaths) {
  struct Case {
    const char* path;
    const char* directory;
  } const cases[] = {
      {"C:\\games\\murk.wad", "C:\\games"},
      {"C:\\games\\murk\\murk.wad", "C:\\games\\murk"},
      {"C:\\murk.wad", "C:"},
      {"C:\\games\\", "C:\\games"},
      {"\\\\server\\share\\murk.wad", "\\\\server\\share"},
      {"\\murk2", ""},
      {"murk.wad", "."},
      {"C:murk.wad", "."},
      {"C:/games/murk.wad", "."},  // the slash is no separator of these paths
      {"", "."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(M_DirectoryOf(c.path), c.directory) << c.path;
  }
}

TEST(MiscWin32, BaseNameIsThePartAfterTheLastBackslash) {
  struct Case {
    const char* path;
    const char* name;
  } const cases[] = {
      {"C:\\Program Files\\Quince\\quince-setup.exe", "quince-setup.exe"},
      {"C:\\games\\", ""},
      {"quince-setup.exe", "quince-setup.exe"},
      {"C:/games/quince-setup.exe", "C:/games/quince-setup.exe"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(M_BaseName(c.path), c.name) << c.path;
    EXPECT_EQ(M_BaseName(std::string_view(c.path)), c.name) << c.path;
  }
}

TEST(MiscWin32, TempPathJoinsTempWithABackslash) {
  PLATFORM_SetEnvironment("TEMP", "C:\\Users\\some one\\AppData\\Local\\Temp");
  EXPECT_EQ(M_TempPath("porcelai.rsp"), "C:\\Users\\some one\\AppData\\Local\\Temp\\porcelai.rsp");
  unsetenv("TEMP");
  EXPECT_EQ(M_TempPath("tmp.cfg"), ".\\tmp.cfg");
}

TEST(MiscWin32, FindFileAnyCaseFindsTheStoredFileUnderTheNameAskedFor) {
  wintest::ScratchDir dir;
  wintest::WriteBytes(dir.path() / "MURK2.WAD", "IWAD");
  wintest::WriteBytes(dir.path() / "Veyloth.wad", "IWAD");
  // Names that differ only in case name the same file, so the path asked for is found as it is.
  for (const char* asked : {"murk2.wad", "MURK2.WAD", "Murk2.Wad", "mUrK2.wAd"}) {
    const std::string path = dir.str() + "\\" + asked;
    EXPECT_EQ(M_FindFileAnyCase(path), path);
    EXPECT_TRUE(fs::equivalent(path, dir.path() / "MURK2.WAD")) << asked;
  }
  EXPECT_EQ(M_FindFileAnyCase(dir.str() + "\\VEYLOTH.WAD"), dir.str() + "\\VEYLOTH.WAD");
  // The directory part is matched by the system too.
  std::string upper_dir = dir.str();
  M_ToUpper(upper_dir);
  EXPECT_EQ(M_FindFileAnyCase(upper_dir + "\\murk2.wad"), upper_dir + "\\murk2.wad");
  EXPECT_EQ(M_FindFileAnyCase(dir.str() + "\\murk.wad"), std::nullopt);
  EXPECT_EQ(M_FindFileAnyCase(dir.str() + "\\missing\\murk2.wad"), std::nullopt);
}

TEST(MiscWin32, PathExistsForFilesOnly) {
  wintest::ScratchDir dir;
  wintest::WriteBytes(dir.path() / "present.wad", "");
  EXPECT_TRUE(M_PathExists(dir.str() + "\\present.wad"));
  EXPECT_TRUE(M_PathExists(dir.str() + "\\PRESENT.WAD"));
  EXPECT_FALSE(M_PathExists(dir.str() + "\\absent.wad"));
  // Windows' C library refuses to open a directory with EACCES, not EISDIR: no directory exists
  // for this test.
  EXPECT_FALSE(M_PathExists(dir.str()));
}

TEST(MiscWin32, SaveBufferWritesBytesUnchanged) {
  wintest::ScratchDir dir;
  const std::string path = dir.str() + "\\README.txt";
  const std::string bytes = "one\ntwo\r\nthree\x1a four\n";
  ASSERT_TRUE(M_SaveBuffer(path, bytes.data(), bytes.size()));
  EXPECT_EQ(wintest::ReadBytes(path), bytes);
  EXPECT_FALSE(M_SaveBuffer(dir.str() + "\\missing\\x.txt", "x", 1));
}

}  // namespace
