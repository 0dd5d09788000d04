// Saving the configuration onto disks that fail: a full file system, a read-only or missing
// configuration directory, and the process killed in the middle of saving. Every fault is real:
// a small tmpfs mounted by the test (in a mount namespace of the test's own, so nothing shows
// outside it), a directory that is not there, a SIGKILL.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "args.h"
#include "config.h"
#include "config_seam.h"
#include "platform/files_test_seam.h"
#include "state_reset.h"
#include "support/captured_output.h"
#include "support/scratch_files.h"

namespace {

namespace fs = std::filesystem;

using scratch::Entries;
using scratch::ReadBytes;
using scratch::WriteBytes;

// A few variables of each file, one of them a text that can be made as large as a test needs.
struct Settings {
  std::int32_t sensitivity = 5;
  std::int32_t fullscreen = 1;
  std::optional<std::string> driver = std::string("x11");
  std::optional<std::string> name = std::string("player");

  void Bind() {
    CFG_BindInt("mouse_sensitivity", &sensitivity);
    CFG_BindString("nickname", &name);
    CFG_BindInt("fullscreen", &fullscreen);
    CFG_BindString("video_driver", &driver);
  }
};

class ConfigFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    STATE_ResetAll();
    std::random_device seed;
    root_ = fs::temp_directory_path() / ("quince-config-fault-" + std::to_string(seed()));
    dir_ = root_ / "config";
    fs::create_directories(dir_);
  }

  void TearDown() override {
    STATE_ResetAll();
    if (mounted_) {
      umount2(dir_.c_str(), MNT_DETACH);
    }
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, ignored);
    fs::remove_all(root_, ignored);
  }

  // Replaces the configuration directory by a tmpfs of `bytes` bytes.
  void MountSmallFileSystem(std::size_t bytes) {
    if (!scratch::PrivateMounts()) {
      GTEST_SKIP() << "needs root to mount a file system of its own";
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    ASSERT_EQ(mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()), 0);
    mounted_ = true;
  }

  void RemountReadOnly() {
    ASSERT_EQ(mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  }

  // Fills the file system holding the configuration directory until writing fails.
  void FillFileSystem() {
    std::ofstream filler(dir_ / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }

  // Both files from the configuration directory, bound to `settings`.
  void Load(Settings& settings, const fs::path& dir) {
    STATE_ResetAll();
    CFG_SetConfigDirForTests(dir.string() + "/");
    CFG_SetFileNames("main.cfg", "extra.cfg");
    settings.Bind();
    Quietly([&] { CFG_Load(); });
  }

  // Writes the two old files that a failed save must leave as they are.
  void WriteOldFiles() {
    WriteBytes(dir_ / "main.cfg", old_main_);
    WriteBytes(dir_ / "extra.cfg", old_extra_);
  }

  void ExpectOldFilesIntact() {
    EXPECT_EQ(ReadBytes(dir_ / "main.cfg"), old_main_);
    EXPECT_EQ(ReadBytes(dir_ / "extra.cfg"), old_extra_);
  }

  // Saves, and returns what the save printed on both streams.
  std::string Save() {
    CapturedOutput out;
    CapturedOutput errors(CapturedOutput::Stream::kStderr);
    CFG_Save();
    return out.Text() + errors.Text();
  }

  fs::path root_;
  fs::path dir_;
  bool mounted_ = false;
  const std::string old_main_ =
      "mouse_sensitivity             7\nnickname                      \"old name\"\n";
  const std::string old_extra_ =
      "fullscreen                    0\nvideo_driver                  \"wayland\"\n";
};

// The new content is larger than the disk, or there is no room at all, or the main file fits and
// the extra file no longer does: each file that cannot be written whole stays byte for byte as
// it was, and no temporary file is left behind to fill the disk further.
struct FullCase {
  const char* name;
  std::size_t main_text_bytes;   // size of the new nickname (main file)
  std::size_t extra_text_bytes;  // size of the new video driver (extra file)
  bool fill_first;               // fill the file system before saving
  bool main_fits;                // whether the new main file is expected to be written
  bool named_scratch = false;    // saves through a named scratch file, as systems without
                                 // unnamed ones do
};

class ConfigFullDiskTest : public ConfigFaultTest,
                           public ::testing::WithParamInterface<FullCase> {};

TEST_P(ConfigFullDiskTest, SaveOntoAFullFileSystemLeavesTheOldFilesIntact) {
  const FullCase& c = GetParam();
  MountSmallFileSystem(64 * 1024);
  if (IsSkipped()) {
    return;
  }
  PLATFORM_SetUnnamedScratchForTests(!c.named_scratch);
  WriteOldFiles();
  if (c.fill_first) {
    FillFileSystem();
  }
  const std::vector<std::string> before = Entries(dir_);
  Settings settings;
  Load(settings, dir_);
  ASSERT_EQ(settings.sensitivity, 7);
  settings.sensitivity = 9;
  settings.name = std::string(c.main_text_bytes, 'n');
  settings.driver = std::string(c.extra_text_bytes, 'd');

  EXPECT_EQ(Save(), "");
  EXPECT_EQ(ReadBytes(dir_ / "extra.cfg"), old_extra_);
  if (c.main_fits) {
    Settings reread;
    Load(reread, dir_);
    EXPECT_EQ(reread.sensitivity, 9);
    EXPECT_EQ(reread.name, settings.name);
    EXPECT_EQ(reread.driver, "wayland");
    Load(settings, dir_);
  } else {
    EXPECT_EQ(ReadBytes(dir_ / "main.cfg"), old_main_);
  }
  EXPECT_EQ(Entries(dir_), before);

  // Once there is room again, the same save goes through.
  std::error_code ignored;
  fs::remove(dir_ / "filler", ignored);
  settings.sensitivity = 9;
  settings.name = std::string("new name");
  settings.driver = std::string("kmsdrm");
  Save();
  Settings reread;
  Load(reread, dir_);
  EXPECT_EQ(reread.sensitivity, 9);
  EXPECT_EQ(reread.name, "new name");
  EXPECT_EQ(reread.driver, "kmsdrm");
  PLATFORM_SetUnnamedScratchForTests(true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ConfigFullDiskTest,
    ::testing::Values(
        FullCase{"LargerThanTheDisk", 200 * 1024, 200 * 1024, false, false},
        FullCase{"DiskAlreadyFull", 16, 16, true, false},
        FullCase{"MainFitsExtraDoesNot", 16 * 1024, 100 * 1024, false, true},
        FullCase{"LargerThanTheDiskNamedScratch", 200 * 1024, 200 * 1024, false, false, true},
        FullCase{"MainFitsExtraDoesNotNamedScratch", 16 * 1024, 100 * 1024, false, true, true}),
    [](const ::testing::TestParamInfo<FullCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST_F(ConfigFaultTest, ReadOnlyConfigurationDirectoryKeepsTheOldFilesAndReportsNothing) {
  if (geteuid() == 0) {
    // Permissions do not stop root: only a read-only file system does.
    MountSmallFileSystem(64 * 1024);
    if (IsSkipped()) {
      return;
    }
    WriteOldFiles();
    RemountReadOnly();
  } else {
    // A directory without room for a new entry still has its writable files saved in place
    // (FileTargetsTest's DirectoryMode0555); only a read-only file system keeps them.
    GTEST_SKIP() << "needs root to mount a read-only file system";
  }
  Settings settings;
  Load(settings, dir_);
  EXPECT_EQ(settings.driver, "wayland");
  settings.driver = std::string("kmsdrm");
  EXPECT_EQ(Save(), "");
  ExpectOldFilesIntact();
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"extra.cfg", "main.cfg"}));
}

TEST_F(ConfigFaultTest, MissingConfigurationDirectoryKeepsTheDefaultsAndCreatesNothing) {
  const fs::path missing = root_ / "not-there";
  Settings settings;
  Load(settings, missing);
  EXPECT_EQ(settings.sensitivity, 5);
  EXPECT_EQ(settings.driver, "x11");
  settings.sensitivity = 8;
  EXPECT_EQ(Save(), "");
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(Entries(root_), std::vector<std::string>{"config"});
}

// A child saves over and over, alternating between two versions of the files, until it is killed
// at a moment of the parent's choosing. Whenever that is, each file holds one version or the
// other in full, never a mixture or a part; a scratch file a kill leaves is gone after the next
// save. With unnamed scratch files (Linux) and with named ones (other systems).
class ConfigKillTest : public ConfigFaultTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ConfigKillTest, KilledWhileSavingLeavesTheOldOrTheNewFileAndNoScratchForGood) {
  PLATFORM_SetUnnamedScratchForTests(GetParam());
  Settings settings;
  Load(settings, dir_);
  // Large enough that a write takes a while and a kill lands inside one.
  const std::string first(256 * 1024, 'a');
  const std::string second(300 * 1024, 'b');
  settings.name = first;
  settings.driver = first;
  Save();
  const std::string main_a = ReadBytes(dir_ / "main.cfg");
  const std::string extra_a = ReadBytes(dir_ / "extra.cfg");
  settings.name = second;
  settings.driver = second;
  Save();
  const std::string main_b = ReadBytes(dir_ / "main.cfg");
  const std::string extra_b = ReadBytes(dir_ / "extra.cfg");
  ASSERT_NE(main_a, main_b);

  std::mt19937 random(12345);
  int saw_second_version = 0;
  int leftovers = 0;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) {
        settings.name = (i % 2 == 0) ? first : second;
        settings.driver = settings.name;
        CFG_Save();
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string main_now = ReadBytes(dir_ / "main.cfg");
    const std::string extra_now = ReadBytes(dir_ / "extra.cfg");
    EXPECT_TRUE(main_now == main_a || main_now == main_b) << main_now.size() << " bytes";
    EXPECT_TRUE(extra_now == extra_a || extra_now == extra_b) << extra_now.size() << " bytes";
    saw_second_version += main_now == main_b ? 1 : 0;
    // The reader sees a whole file too.
    Settings reread;
    Load(reread, dir_);
    EXPECT_TRUE(reread.name == first || reread.name == second);
    // A killed save may leave its scratch file for a moment; it never takes a file's name.
    for (const std::string& name : Entries(dir_)) {
      EXPECT_TRUE(name == "main.cfg" || name == "extra.cfg" || name.starts_with(".quince-tmp-"))
          << name;
    }
    Load(settings, dir_);  // the reader took the bindings
    leftovers += Entries(dir_).size() > 2 ? 1 : 0;
    // The next save clears what the killed one left.
    Save();
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"extra.cfg", "main.cfg"}));
  }
  RecordProperty("kills", 25);
  RecordProperty("second_version_seen", saw_second_version);
  RecordProperty("scratch_files_left_by_kills", leftovers);
}

INSTANTIATE_TEST_SUITE_P(Scratch, ConfigKillTest, ::testing::Bool(), [](const auto& param_info) {
  return param_info.param ? "Unnamed" : "Named";
});

}  // namespace
