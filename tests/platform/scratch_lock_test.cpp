// Tests of the scratch files of saves in progress against the clean-up of another save in the same
// directory: a real save, held just before its rename, in a process of another PID namespace or
// behind another user's clean-up, and the same save killed there. Needs root (namespaces, a
// second user); skipped otherwise.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/files_test_seam.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The pipes between the test and the held save: the save reports its scratch file's name on
// one, then waits on the other for 'c' (go on and rename) or 'k' (die at once by SIGKILL, with
// the scratch file left as a killed save leaves it).
int g_report = -1;
int g_release = -1;

void HoldBeforeRename(const std::string& scratch) {
  const std::string line = scratch + "\n";
  if (write(g_report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    _exit(90);
  }
  char order = 0;
  if (read(g_release, &order, 1) != 1) {
    _exit(91);
  }
  if (order == 'k') {
    raise(SIGKILL);
  }
}

// A process id that runs in no process of this PID namespace now, small enough that a new
// namespace reaches it after a few children.
pid_t FreeProcessId() {
  for (pid_t pid = 2; pid < 200; ++pid) {
    if (kill(pid, 0) != 0 && errno == ESRCH) {
      return pid;
    }
  }
  return 0;
}

int ExitStatus(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) {
    return -2;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In a child: goes on as the first process of a new PID namespace; the child itself waits for it
// and exits with its status.
void EnterPidNamespace() {
  if (unshare(CLONE_NEWPID) != 0) {
    _exit(80);
  }
  const pid_t init = fork();
  if (init != 0) {
    _exit(init < 0 ? 81 : ExitStatus(init));
  }
  // The namespace ends with the test's child: its first process goes, and every other with it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
}

struct HeldCase {
  const char* name;
  bool unnamed;        // the scratch file starts without a name (O_TMPFILE), named just before
  bool pid_namespace;  // the save runs in a PID namespace of its own
  bool other_user;     // the clean-up runs as another user, who owns the target
};

void PrintTo(const HeldCase& c, std::ostream* out) {
  *out << c.name;
}

class HeldSaveTest : public ::testing::TestWithParam<HeldCase> {
 protected:
  void SetUp() override {
    if (geteuid() != 0) {
      GTEST_SKIP() << "needs root for namespaces and a second user";
    }
    dir_ =
        fs::temp_directory_path() / ("quince-held-save-" + std::to_string(std::random_device()()));
    fs::create_directories(dir_);
    target_ = dir_ / "main.cfg";
    WriteAll(target_, "old\n");
    if (GetParam().other_user) {
      // The clean-up's user owns the directory and the target, so the save's scratch file is
      // made theirs too: only the lock tells the clean-up that it is in use.
      ASSERT_EQ(chown(dir_.c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(chown(target_.c_str(), kNobody, kNobody), 0);
    }
  }

  void TearDown() override {
    if (writer_ > 0) {
      kill(writer_, SIGKILL);
      waitpid(writer_, nullptr, 0);
    }
    for (int fd : {report_, release_}) {
      if (fd >= 0) {
        close(fd);
      }
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Starts the save of "new\n" onto the target and gives its scratch file's name once the save
  // holds before its rename; none when it never got there.
  std::optional<std::string> StartHeldSave() {
    const HeldCase& c = GetParam();
    int report[2];
    int release[2];
    if (pipe(report) != 0 || pipe(release) != 0) {
      return std::nullopt;
    }
    const pid_t free_pid = c.pid_namespace ? FreeProcessId() : 0;
    if (c.pid_namespace && free_pid == 0) {
      return std::nullopt;
    }
    writer_ = fork();
    if (writer_ == 0) {
      alarm(30);
      close(report[0]);
      close(release[1]);
      g_report = report[1];
      g_release = release[0];
      if (c.pid_namespace && RunInNewPidNamespace(free_pid)) {
        return std::nullopt;  // not reached: the namespace's side exits
      }
      _exit(Save(c.unnamed) ? 0 : 1);
    }
    close(report[1]);
    close(release[0]);
    report_ = report[0];
    release_ = release[1];
    std::string line;
    char byte = 0;
    pollfd wait{report_, POLLIN, 0};
    while (poll(&wait, 1, 20000) == 1 && read(report_, &byte, 1) == 1 && byte != '\n') {
      line += byte;
    }
    if (byte != '\n') {
      return std::nullopt;
    }
    return line;
  }

  // Lets the held save go on ('c') or die ('k') and gives its exit status.
  int Release(char order) {
    EXPECT_EQ(write(release_, &order, 1), 1);
    const int status = ExitStatus(writer_);
    writer_ = 0;
    return status;
  }

  // Another save in the same directory, as the clean-up's user: its clean-up runs first.
  bool SaveBeside() {
    const fs::path other = dir_ / "extra.cfg";
    if (!GetParam().other_user) {
      return PLATFORM_SaveFile(other.string(), "beside\n", PlatformFileMode::Text);
    }
    const pid_t child = fork();
    if (child == 0) {
      alarm(30);
      if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
          setresuid(kNobody, kNobody, kNobody) != 0) {
        _exit(99);
      }
      _exit(PLATFORM_SaveFile(other.string(), "beside\n", PlatformFileMode::Text) ? 0 : 1);
    }
    return ExitStatus(child) == 0;
  }

  const fs::path& dir() const { return dir_; }
  const fs::path& target() const { return target_; }

 private:
  bool Save(bool unnamed) {
    PLATFORM_SetUnnamedScratchForTests(unnamed);
    PLATFORM_SetBeforeScratchRenameForTests(HoldBeforeRename);
    return PLATFORM_SaveFile(target_.string(), "new\n", PlatformFileMode::Text);
  }

  // In the child: makes a PID namespace whose first process starts children until the next one
  // gets `pid`, which then saves: a process id that nothing outside the namespace has, so that
  // its scratch file's name names a process that does not run for the test. Exits; returns only
  // when the namespace cannot be made.
  bool RunInNewPidNamespace(pid_t pid) {
    EnterPidNamespace();
    alarm(30);
    pid_t saver = 0;
    while ((saver = fork()) > 0 && saver < pid) {
      waitpid(saver, nullptr, 0);
    }
    if (saver == 0) {
      alarm(30);
      if (getpid() != pid) {
        _exit(0);  // a filler child, or one past the wanted id
      }
      _exit(Save(GetParam().unnamed) ? 0 : 1);
    }
    if (saver != pid) {
      _exit(82);
    }
    const int status = ExitStatus(saver);
    _exit(status == -1 ? 83 : status);  // killed by its order: the save died
  }

  fs::path dir_;
  fs::path target_;
  pid_t writer_ = 0;
  int report_ = -1;
  int release_ = -1;
};

// A save held before its rename keeps its scratch file while another save's clean-up runs, and
// then completes onto the target.
TEST_P(HeldSaveTest, SaveInProgressKeepsItsScratchFileThroughAnotherSavesCleanUp) {
  const std::optional<std::string> scratch = StartHeldSave();
  ASSERT_TRUE(scratch.has_value());
  ASSERT_TRUE(fs::exists(dir() / *scratch)) << *scratch;
  ASSERT_TRUE(SaveBeside());
  EXPECT_TRUE(fs::exists(dir() / *scratch)) << *scratch;
  EXPECT_EQ(Release('c'), 0);
  EXPECT_EQ(ReadAll(target()), "new\n");
  EXPECT_FALSE(fs::exists(dir() / *scratch));
}

// The same save killed before its rename leaves its scratch file unlocked: the next save's
// clean-up removes it, and the target keeps its old content.
TEST_P(HeldSaveTest, ScratchFileOfAKilledSaveIsRemovedByTheNextSave) {
  const std::optional<std::string> scratch = StartHeldSave();
  ASSERT_TRUE(scratch.has_value());
  EXPECT_NE(Release('k'), 0);
  ASSERT_TRUE(fs::exists(dir() / *scratch)) << *scratch;
  ASSERT_TRUE(SaveBeside());
  EXPECT_FALSE(fs::exists(dir() / *scratch)) << *scratch;
  EXPECT_EQ(ReadAll(target()), "old\n");
}

// Several processes save over and over into one directory, each onto its own file, with named
// scratch files: every clean-up meets the others' scratch files in all their states (just made,
// being written, being renamed). As root each process runs in a PID namespace of its own, so that
// all their names carry the same process id. No save may fail, and every file ends whole.
TEST(RacingSavesTest, SavesInOneDirectoryNeverRemoveOneAnothersScratchFiles) {
  constexpr int kWriters = 6;
  constexpr int kSaves = 100;
  const fs::path dir =
      fs::temp_directory_path() / ("quince-racing-saves-" + std::to_string(std::random_device()()));
  fs::create_directories(dir);
  const bool namespaces = geteuid() == 0;
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = fork();
    if (child == 0) {
      alarm(60);
      if (namespaces) {
        EnterPidNamespace();
      }
      PLATFORM_SetUnnamedScratchForTests(false);
      const std::string target = (dir / ("file-" + std::to_string(w))).string();
      for (int save = 0; save < kSaves; ++save) {
        const std::string content =
            "writer " + std::to_string(w) + " save " + std::to_string(save) + "\n";
        if (!PLATFORM_SaveFile(target, content, PlatformFileMode::Binary)) {
          _exit(10);
        }
      }
      _exit(0);
    }
    ASSERT_GT(child, 0);
    writers.push_back(child);
  }
  for (pid_t writer : writers) {
    EXPECT_EQ(ExitStatus(writer), 0);
  }
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected;
  for (int w = 0; w < kWriters; ++w) {
    expected.push_back("file-" + std::to_string(w));
    EXPECT_EQ(ReadAll(dir / expected.back()),
              "writer " + std::to_string(w) + " save " + std::to_string(kSaves - 1) + "\n");
  }
  EXPECT_EQ(names, expected);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    HeldSaveTest,
    ::testing::Values(HeldCase{"Named", false, false, false},
                      HeldCase{"NamedInAnotherPidNamespace", false, true, false},
                      HeldCase{"UnnamedInAnotherPidNamespace", true, true, false},
                      HeldCase{"NamedOfAnotherUser", false, false, true},
                      HeldCase{"NamedOfAnotherUserInAnotherPidNamespace", false, true, true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
