// Data-file discovery on Windows: the search list from the environment and from registry values
// that the tests write into HKEY_LOCAL_MACHINE, and finding real files through it.
#include "game/datafiles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "args.h"
#include "state_reset.h"
#include "win_test_support.h"

namespace {

namespace fs = std::filesystem;
using wintest::WriteMachineString;

// Wow6432Node is where 64-bit Windows keeps the registry entries of 32-bit programs. These paths
// are relative to HKEY_LOCAL_MACHINE.
const std::string kUninstall =
    "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kCollector =
    "Software\\Wow6432Node\\Gloamworks Software\\Murk Collector's Edition";
// Ends in a backslash because each game's own number is appended to form its key.
const std::string kStore = "Software\\Wow6432Node\\Lanternbox\\Games\\";
const std::string kSteam = "Software\\Wow6432Node\\Valve\\Steam";

// The order is part of what is tested: each install path found is expanded into these seven
// entries, one after the other.
const std::vector<std::string> kInstallSubdirectories = {
    ".", "Murk2", "Final Murk", "Ultimate Murk", "Tamarack", "XKR", "base\\wads"};
const std::vector<std::string> kSteamSubdirectories = {
    "steamapps\\common\\murk 2\\base",
    "steamapps\\common\\final murk\\base",
    "steamapps\\common\\ultimate murk\\base",
    "steamapps\\common\\veyloth ember of the lost court\\base",
    "steamapps\\common\\ulvar\\base",
    "steamapps\\common\\ulvar wardens of the pale tower\\base",
    "steamapps\\common\\MURK 3 Reissue Edition\\base\\wads",
    "steamapps\\common\\Torvin",
};
// A leading backslash without a drive letter means the root of whichever drive is current.
const std::vector<std::string> kCdDirectories = {
    "\\murk2",  "\\tamarack", "\\xkr",      "\\murk_se", "\\murk",    "\\murks",
    "\\murksw", "\\veyloth",  "\\vylth_se", "\\ulvar",   "\\ulvarwp", "\\torvin",
};

// Every key the search reads, removed before and after each test.
void ClearRegistry() {
  for (const char* entry : {"Ultimate Murk for Windows 95", "Murk II for Windows 95",
                            "Final Murk for Windows 95", "Murk Shareware for Windows 95"}) {
    wintest::DeleteMachineKey(kUninstall + entry);
  }
  wintest::DeleteMachineKey(kCollector);
  // Removed from the top, since the entries under kStore lie below it in a separate key for each
  // game number.
  wintest::DeleteMachineKey("Software\\Wow6432Node\\Lanternbox");
  wintest::DeleteMachineKey(kSteam);
}

// Joins as plain text and not through fs::path, so the results can be compared letter by letter
// with the search list. "C:\\Collector" with "." gives "C:\\Collector\\.", which is not shortened.
std::vector<std::string> Under(const std::string& base, const std::vector<std::string>& subs) {
  std::vector<std::string> paths;
  for (const std::string& sub : subs) {
    paths.push_back(base + "\\" + sub);
  }
  return paths;
}

void Append(std::vector<std::string>& list, const std::vector<std::string>& more) {
  list.insert(list.end(), more.begin(), more.end());
}

// A scratch working directory with the tool in its "tool" folder, no search variables and no
// registry entries.
class DataFilesWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    STATE_ResetAll();
    ClearRegistry();
    old_cwd_ = fs::current_path();
    fs::current_path(scratch_.path());
    tool_ = scratch_.str() + "\\tool\\quince-setup.exe";
    ARG_SetList({tool_.c_str()});
    unsetenv("MURKWADDIR");
    unsetenv("MURKWADPATH");
  }

  void TearDown() override {
    STATE_ResetAll();
    fs::current_path(old_cwd_);
    unsetenv("MURKWADDIR");
    unsetenv("MURKWADPATH");
    ClearRegistry();
  }

  // Creates a data file below the scratch directory and gives its path.
  std::string Touch(const std::string& relative) {
    const fs::path path = scratch_.path() / relative;
    fs::create_directories(path.parent_path());
    wintest::WriteBytes(path, "IWAD");
    return path.string();
  }

  // Only builds the path; unlike Touch it creates nothing.
  std::string Dir(const std::string& relative) const { return scratch_.str() + "\\" + relative; }

  wintest::ScratchDir scratch_;
  fs::path old_cwd_;
  std::string tool_;
};

TEST_F(DataFilesWin32, SearchListTakesEveryPlaceInOrder) {
  setenv("MURKWADDIR", "E:\\wads", 1);
  // The two semicolons in a row enclose an empty entry, which is kept in the list as an empty
  // string.
  setenv("MURKWADPATH", "C:\\a;;D:\\b c", 1);
  WriteMachineString(kUninstall + "Ultimate Murk for Windows 95", "UninstallString",
                     "C:\\GAMES\\ULTIMATE\\uninstl.exe /S C:\\GAMES\\ULTIMATE");
  // The directory is taken from the text after "/S " and not from the uninstaller's own path: the
  // two differ here, and the list must hold "C:\\Games\\Murk II".
  WriteMachineString(kUninstall + "Murk II for Windows 95", "UninstallString",
                     "C:\\GAMES\\MURK2\\uninstl.exe /S C:\\Games\\Murk II");
  // Without the blank after "/S", and with another uninstaller, nothing is taken.
  WriteMachineString(kUninstall + "Final Murk for Windows 95", "UninstallString",
                     "C:\\GAMES\\FINAL\\uninstl.exe /S");
  WriteMachineString(kUninstall + "Murk Shareware for Windows 95", "UninstallString",
                     "C:\\GAMES\\SW\\remove.exe /S C:\\GAMES\\SW");
  WriteMachineString(kCollector, "INSTALLPATH", "C:\\Collector");
  // Just two game numbers are written. The others have no key and must add nothing, not even an
  // empty entry.
  WriteMachineString(kStore + "3170004203", "PATH", "D:\\Store\\Final Murk");
  WriteMachineString(kStore + "3170004211", "PATH", "D:\\Store\\Torvin");
  WriteMachineString(kSteam, "InstallPath", "C:\\Program Files (x86)\\Steam");

  // The current directory and the tool's own come first, then the two variables, the uninstall
  // entries, the install paths, Steam and the CD directories. That makes 8 + 3 * 7 + 8 + 12 = 49
  // entries.
  std::vector<std::string> expected = {
      ".",       scratch_.str() + "\\tool", "E:\\wads",          "C:\\a", "",
      "D:\\b c", "C:\\GAMES\\ULTIMATE",     "C:\\Games\\Murk II"};
  Append(expected, Under("C:\\Collector", kInstallSubdirectories));
  Append(expected, Under("D:\\Store\\Final Murk", kInstallSubdirectories));
  Append(expected, Under("D:\\Store\\Torvin", kInstallSubdirectories));
  Append(expected, Under("C:\\Program Files (x86)\\Steam", kSteamSubdirectories));
  Append(expected, kCdDirectories);
  EXPECT_EQ(DF_SearchList(), expected);
}

TEST_F(DataFilesWin32, WithNothingInstalledOnlyTheFixedPlacesAreSearched) {
  std::vector<std::string> expected = {".", scratch_.str() + "\\tool"};
  Append(expected, kCdDirectories);
  EXPECT_EQ(DF_SearchList(), expected);
}

TEST_F(DataFilesWin32, ValuesThatAreNotPlainStringsAreIgnored) {
  // The length 21 covers the 20 visible characters and the terminating null, so the value is well
  // formed and its type alone is the reason to ignore it.
  wintest::WriteMachineValue(kSteam, "InstallPath", REG_EXPAND_SZ,
                             std::string("%ProgramFiles%\\Steam\0", 21));
  wintest::WriteMachineValue(kCollector, "INSTALLPATH", REG_BINARY, "C:\\Collector");
  std::vector<std::string> expected = {".", scratch_.str() + "\\tool"};
  Append(expected, kCdDirectories);
  EXPECT_EQ(DF_SearchList(), expected);
}

TEST_F(DataFilesWin32, UnterminatedRegistryStringIsCutAfterItsSize) {
  // Stores the 8 characters without a terminating null. The reader has to end the string by the
  // stored size, or it would run on into whatever follows in its buffer.
  wintest::WriteMachineValue(kSteam, "InstallPath", REG_SZ, "C:\\Steam");
  EXPECT_EQ(
      DF_ReadRegistryString({PlatformRegistryRoot::LocalMachine, kSteam.c_str(), "InstallPath"}),
      "C:\\Steam");
  // Entries 0 and 1 are the current directory and the tool's, so the first Steam directory is
  // entry 2.
  EXPECT_EQ(DF_SearchList()[2], "C:\\Steam\\" + kSteamSubdirectories[0]);
}

TEST_F(DataFilesWin32, FindsFilesWhereTheRegistrySaysGamesAreInstalled) {
  // The four files are each reached through a different kind of registry entry, and three of them
  // lie in a subdirectory that the search adds by itself.
  const std::string murk2 = Touch("old install\\MURK2.WAD");
  WriteMachineString(kUninstall + "Murk II for Windows 95", "UninstallString",
                     Dir("old install") + "\\uninstl.exe /S " + Dir("old install"));
  const std::string tamarack = Touch("collector\\Tamarack\\tamarack.wad");
  WriteMachineString(kCollector, "INSTALLPATH", Dir("collector"));
  const std::string torvin = Touch("store\\base\\wads\\torvin1.wad");
  WriteMachineString(kStore + "3170004201", "PATH", Dir("store"));
  const std::string veyloth =
      Touch("steam\\steamapps\\common\\veyloth ember of the lost court\\base\\veyloth.wad");
  WriteMachineString(kSteam, "InstallPath", Dir("steam"));

  // Windows file names ignore case: the name asked for names the file stored in capitals.
  EXPECT_EQ(DF_FindFile("murk2.wad"), Dir("old install") + "\\murk2.wad");
  EXPECT_TRUE(fs::equivalent(*DF_FindFile("murk2.wad"), murk2));
  EXPECT_EQ(DF_FindFile("tamarack.wad"), tamarack);
  EXPECT_EQ(DF_FindFile("torvin1.wad"), torvin);
  EXPECT_EQ(DF_FindFile("veyloth.wad"), veyloth);
  EXPECT_EQ(DF_FindFile("ulvar.wad"), std::nullopt);
}

TEST_F(DataFilesWin32, WadDirMayNameTheFileItself) {
  const std::string path = Touch("elsewhere\\murk.wad");
  // An entry whose last part is the wanted file name counts as the file itself, so the result is
  // this path with nothing added.
  setenv("MURKWADDIR", path.c_str(), 1);
  EXPECT_EQ(DF_FindFile("murk.wad"), path);
  // For another name the entry is a directory that does not exist.
  EXPECT_EQ(DF_FindFile("murk2.wad"), std::nullopt);
}

TEST_F(DataFilesWin32, WadPathSplitsAtSemicolonsOnlySoDriveLettersStayWhole) {
  Touch("b dir\\xkr.wad");
  const std::string in_a = Touch("a\\xkr.wad");
  setenv("MURKWADDIR", Dir("a").c_str(), 1);
  setenv("MURKWADPATH", (Dir("b dir") + ";" + Dir("a")).c_str(), 1);
  const std::vector<std::string>& list = DF_SearchList();
  ASSERT_GE(list.size(), 5u);
  // MURKWADDIR comes before the entries of MURKWADPATH, and the directory named by both stays in
  // the list twice.
  EXPECT_EQ(std::vector<std::string>(list.begin() + 2, list.begin() + 5),
            (std::vector<std::string>{Dir("a"), Dir("b dir"), Dir("a")}));
  // Both directories hold the file; the earlier entry wins.
  EXPECT_EQ(DF_FindFile("xkr.wad"), in_a);
}

TEST_F(DataFilesWin32, ToolDirectoryIsTheDriveLetterPathBeforeTheName) {
  const std::string path = Touch("tool\\ulvar.wad");
  EXPECT_EQ(DF_SearchList()[1], scratch_.str() + "\\tool");
  EXPECT_EQ(DF_FindFile("ulvar.wad"), path);
}

TEST_F(DataFilesWin32, MoreThanTheLimitOfDirectoriesIsDropped) {
  std::string wad_path;
  // With "." and the tool's directory in front, d0 is the third entry and d125 the 128th. That
  // fills the list, so d126 and later ones are dropped, and the CD directories with them.
  for (int i = 0; i < 200; ++i) {
    wad_path += (i == 0 ? "" : ";") + Dir("d" + std::to_string(i));
  }
  setenv("MURKWADPATH", wad_path.c_str(), 1);
  const std::string kept = Touch("d125\\gorp.wad");
  // The file does exist, so failing to find it below shows that its directory was left out.
  Touch("d126\\zarn.wad");
  EXPECT_EQ(DF_SearchList().size(), kMaxSearchDirectories);
  EXPECT_EQ(DF_SearchList().back(), Dir("d125"));
  EXPECT_EQ(DF_FindFile("gorp.wad"), kept);
  EXPECT_EQ(DF_FindFile("zarn.wad"), std::nullopt);
}

TEST_F(DataFilesWin32, CdDirectoriesAreAtTheRootOfTheCurrentDrive) {
  // The working directory's drive is the Wine prefix's own, so its root may be written to.
  const fs::path root = fs::current_path().root_path();
  const fs::path cd = root / "torvin";
  // A directory that was there before must not be touched, because the cleanup below removes the
  // whole tree.
  if (fs::exists(cd)) {
    GTEST_SKIP() << cd.string() << " exists already";
  }
  fs::create_directories(cd);
  wintest::WriteBytes(cd / "TORVIN1.WAD", "IWAD");
  const auto found = DF_FindFile("torvin1.wad");
  // The result is already stored, so the directory can go before the check and does not stay on
  // the drive if the check fails.
  fs::remove_all(cd);
  EXPECT_EQ(found, "\\torvin\\torvin1.wad");
}

TEST_F(DataFilesWin32, ListIsBuiltOnceSoLaterRegistryChangesAreNotSeen) {
  EXPECT_EQ(DF_FindFile("gorp.wad"), std::nullopt);
  Touch("late\\gorp.wad");
  WriteMachineString(kCollector, "INSTALLPATH", Dir("late"));
  EXPECT_EQ(DF_FindFile("gorp.wad"), std::nullopt);
  STATE_ResetAll();
  ARG_SetList({tool_.c_str()});
  EXPECT_EQ(DF_FindFile("gorp.wad"), Dir("late") + "\\.\\gorp.wad");
}

}  // namespace
