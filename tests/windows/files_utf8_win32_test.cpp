// Paths with letters beyond ASCII on Windows: the program's texts are UTF-8 (SDL hands the
// command line over that way), and every file it opens, creates, renames, tests or lists there
// goes through the wide-character calls. The folders here are named "café" and "Jeux é", made
// and read by the test with the wide calls, so nothing depends on the ANSI code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "args.h"
#include "config.h"
#include "game/datafiles.h"
#include "misc.h"
#include "platform/platform.h"
#include "state_reset.h"
#include "support/captured_output.h"
#include "win_test_support.h"

namespace {

// "é" in UTF-8.
constexpr const char* kEAcute = "\xC3\xA9";

std::wstring Wide(const std::string& utf8) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

void MakeDirectory(const std::string& utf8) {
  ASSERT_TRUE(CreateDirectoryW(Wide(utf8).c_str(), nullptr)) << utf8;
}

void Write(const std::string& utf8, const std::string& bytes) {
  std::FILE* file = _wfopen(Wide(utf8).c_str(), L"wb");
  ASSERT_NE(file, nullptr) << utf8;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::optional<std::string> Read(const std::string& utf8) {
  std::FILE* file = _wfopen(Wide(utf8).c_str(), L"rb");
  if (file == nullptr) {
    return std::nullopt;
  }
  std::string bytes;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    bytes.append(buffer, got);
  }
  std::fclose(file);
  return bytes;
}

std::vector<std::string> Entries(const std::string& utf8_dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((Wide(utf8_dir) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return names;
  }
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") {
      const int length = WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()),
                                             nullptr, 0, nullptr, nullptr);
      std::string utf8(static_cast<std::size_t>(length), '\0');
      WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), utf8.data(),
                          length, nullptr, nullptr);
      names.push_back(utf8);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

class FilesUtf8Win32 : public ::testing::Test {
 protected:
  void SetUp() override {
    STATE_ResetAll();
    cafe_ = scratch_.str() + "\\caf" + kEAcute;
    MakeDirectory(cafe_);
  }
  void TearDown() override {
    STATE_ResetAll();
    unsetenv("MURKWADDIR");
    // The scratch directory's own removal works on narrow names; these go first.
    RemoveTree(cafe_);
  }

  static void RemoveTree(const std::string& utf8) {
    for (const std::string& name : Entries(utf8)) {
      const std::wstring path = Wide(utf8 + "\\" + name);
      if ((GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RemoveTree(utf8 + "\\" + name);
      } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    }
    RemoveDirectoryW(Wide(utf8).c_str());
  }

  void SetArgs(std::vector<std::string> words) {
    args_ = std::move(words);
    wintest::SetArgList(args_);
  }

  wintest::ScratchDir scratch_;
  std::string cafe_;
  std::vector<std::string> args_;
};

// "-config …\café\main.cfg" is read, and "Yes" writes both files there (CR LF, replaced whole,
// nothing else left in the folder).
TEST_F(FilesUtf8Win32, ConfigurationInAFolderBeyondAsciiIsReadAndSaved) {
  const std::string main = cafe_ + "\\main.cfg";
  const std::string extra = cafe_ + "\\extra " + kEAcute + ".cfg";
  Write(main, "mouse_sensitivity 7\r\n");
  Write(extra, "fullscreen 0\r\n");
  std::int32_t sensitivity = 0;
  std::int32_t fullscreen = 1;
  CFG_BindInt("mouse_sensitivity", &sensitivity);
  CFG_BindInt("fullscreen", &fullscreen);
  SetArgs({"quince-setup.exe", "-nogui", "-config", main, "-extraconfig", extra});
  CapturedOutput captured_out;
  CFG_Load();
  captured_out.Text();  // ends the capture
  EXPECT_EQ(sensitivity, 7);
  EXPECT_EQ(fullscreen, 0);

  sensitivity = 9;
  fullscreen = 1;
  CFG_Save();
  EXPECT_EQ(Read(main), "mouse_sensitivity             9\r\n");
  EXPECT_EQ(Read(extra),
            "fullscreen                    1\r\nautoload_path                 \"\"\r\n");
  EXPECT_EQ(Entries(cafe_),
            (std::vector<std::string>{std::string("extra ") + kEAcute + ".cfg", "main.cfg"}));
}

// A file of that folder that does not exist yet is created by the save.
TEST_F(FilesUtf8Win32, SaveCreatesAMissingFileInAFolderBeyondAscii) {
  const std::string main = cafe_ + "\\new " + kEAcute + ".cfg";
  std::int32_t sensitivity = 4;
  CFG_BindInt("mouse_sensitivity", &sensitivity);
  SetArgs({"quince-setup.exe", "-config", main, "-extraconfig", cafe_ + "\\x.cfg"});
  CapturedOutput captured_out;
  CFG_Load();
  captured_out.Text();  // ends the capture
  CFG_Save();
  EXPECT_EQ(Read(main), "mouse_sensitivity             4\r\n");
}

// "@…\café\args.rsp" is found and expanded.
TEST_F(FilesUtf8Win32, ResponseFileInAFolderBeyondAsciiIsExpanded) {
  const std::string path = cafe_ + "\\args.rsp";
  Write(path, "-nomonsters \"-skill 3\"\r\n");
  SetArgs({"quince-setup.exe", "@" + path, "-nogui"});
  CapturedOutput captured_out;
  ARG_ExpandResponseFiles();
  EXPECT_EQ(captured_out.Text(), "Found response file " + path + "!\n");
  const std::vector<std::string> expected = {"quince-setup.exe", "-nomonsters", "-skill 3",
                                             "-nogui"};
  EXPECT_EQ(std::vector<std::string>(ARG_List().begin(), ARG_List().end()), expected);
}

// A tool installed in "…\Jeux é\" finds the data files beside it, and MURKWADDIR may name such
// a folder too.
TEST_F(FilesUtf8Win32, DataFilesInFoldersBeyondAsciiAreFound) {
  const std::string tool_dir = cafe_ + "\\Jeux " + kEAcute;
  const std::string wad_dir = cafe_ + "\\wads " + kEAcute;
  MakeDirectory(tool_dir);
  MakeDirectory(wad_dir);
  Write(tool_dir + "\\murk2.wad", "IWAD");
  Write(wad_dir + "\\torvin1.wad", "IWAD");
  SetArgs({tool_dir + "\\quince-setup.exe"});
  PLATFORM_SetEnvironment("MURKWADDIR", wad_dir);
  EXPECT_EQ(DF_FindFile("murk2.wad"), tool_dir + "\\murk2.wad");
  EXPECT_EQ(DF_FindFile("torvin1.wad"), wad_dir + "\\torvin1.wad");
  EXPECT_EQ(DF_FindFile("ulvar.wad"), std::nullopt);
}

// The music-pack directory under a user folder beyond ASCII is created, recorded and holds its
// README.
TEST_F(FilesUtf8Win32, MusicPackDirectoryUnderAUserFolderBeyondAscii) {
  const std::optional<std::string> saved_appdata = PLATFORM_GetEnvironment("APPDATA");
  const std::string appdata = cafe_ + "\\Jos" + kEAcute + "\\AppData";
  MakeDirectory(cafe_ + "\\Jos" + kEAcute);
  MakeDirectory(appdata);
  PLATFORM_SetEnvironment("APPDATA", appdata);
  std::optional<std::string> music_pack_path;
  CFG_BindString("music_pack_path", &music_pack_path);
  CFG_PrepareMusicPackDir();
  PLATFORM_SetEnvironment("APPDATA", saved_appdata.value_or(""));
  EXPECT_EQ(music_pack_path, appdata + "\\quince-murk\\music-packs");
  const std::optional<std::string> readme =
      Read(appdata + "\\quince-murk\\music-packs\\README.txt");
  ASSERT_TRUE(readme.has_value());
  EXPECT_TRUE(readme->starts_with("Extract music packs into this directory"));
}

// The temporary directory beyond ASCII: the response file is made there and its path reaches
// the game whole.
TEST_F(FilesUtf8Win32, TempPathKeepsLettersBeyondAscii) {
  PLATFORM_SetEnvironment("TEMP", cafe_);
  EXPECT_EQ(M_TempPath("porcelai.rsp"), cafe_ + "\\porcelai.rsp");
  unsetenv("TEMP");
}

}  // namespace
