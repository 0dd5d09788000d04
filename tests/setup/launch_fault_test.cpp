// Save-and-launch when the temporary directory is missing or cannot be written: the
// configuration is saved first, then the response file cannot be made, which ends the tool with
// "Error opening response file" and status -1.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "config.h"
#include "menu_fixture.h"

namespace {

namespace fs = std::filesystem;

enum class TempFault { kMissing, kUnwritable };

struct FaultCase {
  const char* name;
  TempFault fault;
};

// The value written for `key`, or "" when the key is absent.
std::string StoredValue(const std::string& file_text, const std::string& key) {
  const std::regex line("(^|\n)" + key + " +([^\n]*)");
  std::smatch match;
  return std::regex_search(file_text, match, line) ? match[2].str() : "";
}

class LaunchFaultTest : public menu::MenuSandbox, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    MenuSandbox::SetUp();
    if (const char* previous = std::getenv("TEMP")) {
      previous_temp_ = previous;
    }
    temp_ = dir() / "temp";
    setenv("TEMP", temp_.c_str(), 1);
  }

  void TearDown() override {
    std::error_code ignored;
    fs::permissions(temp_, fs::perms::owner_all, ignored);
    if (previous_temp_) {
      setenv("TEMP", previous_temp_->c_str(), 1);
    } else {
      unsetenv("TEMP");
    }
    MenuSandbox::TearDown();
  }

  // Runs in the death test's child: makes the temporary directory unusable there, then saves
  // and launches. Root writes through any permission, so for root the directory becomes a
  // read-only file system, mounted in the child's own mount namespace.
  void BreakTempAndLaunch() {
    if (GetParam().fault == TempFault::kUnwritable && geteuid() == 0) {
      if (unshare(CLONE_NEWNS) != 0 ||
          mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount("tmpfs", temp_.c_str(), "tmpfs", MS_RDONLY, "size=16k") != 0) {
        std::fputs("could not mount a read-only temporary directory\n", stderr);
        std::_Exit(3);
      }
    }
    SETUP_SaveAndLaunch();
  }

  fs::path temp_;
  std::optional<std::string> previous_temp_;
};

TEST_P(LaunchFaultTest, UnusableTemporaryDirectoryIsFatalAfterTheConfigurationIsSaved) {
  WriteFile("ulvar.cfg", "mouse_sensitivity             3\n");
  WriteFile("quince-ulvar.cfg", "fullscreen                    1\n");
  ChooseGame("ulvar");
  ASSERT_EQ(CFG_SetValue("mouse_sensitivity", "8"), 1);
  ASSERT_EQ(CFG_SetValue("fullscreen", "0"), 1);
  if (GetParam().fault == TempFault::kUnwritable) {
    fs::create_directories(temp_);
    fs::permissions(temp_, fs::perms::owner_read | fs::perms::owner_exec);
  }

  EXPECT_EXIT(BreakTempAndLaunch(), ::testing::ExitedWithCode(255),
              "^Error opening response file\n$");

  EXPECT_EQ(StoredValue(sandbox::ReadFile(dir() / "ulvar.cfg"), "mouse_sensitivity"), "8");
  EXPECT_EQ(StoredValue(sandbox::ReadFile(dir() / "quince-ulvar.cfg"), "fullscreen"), "0");
  EXPECT_FALSE(fs::exists(temp_ / "porcelai.rsp"));
  EXPECT_FALSE(fs::exists(dir() / "porcelai.rsp"));
}

INSTANTIATE_TEST_SUITE_P(Faults,
                         LaunchFaultTest,
                         ::testing::Values(FaultCase{"Missing", TempFault::kMissing},
                                           FaultCase{"Unwritable", TempFault::kUnwritable}),
                         [](const ::testing::TestParamInfo<FaultCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
