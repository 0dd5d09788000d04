// The controls test and the response file in a shared temporary directory that another user may
// write and that is not sticky: a second user swaps each new name for a link to the user's own
// file the moment it appears (inotify), and the user's file must never be written. And in a
// temporary directory on a full disk: copies that cannot be written whole are not handed to the
// game.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config_sandbox.h"
#include "game/games.h"
#include "setup/launch.h"
#include "setup/mouse.h"
#include "setup/startup.h"
#include "state_reset.h"
#include "support/headless.h"
#include "support/scratch_files.h"
#include "ui/desktop.h"
#include "ui/window.h"

namespace {

namespace fs = std::filesystem;
using sandbox::ReadFile;

constexpr uid_t kNobody = 65534;

// The name swapper running as the second user; stopped on destruction.
class Swapper {
 public:
  Swapper(const fs::path& program,
          const fs::path& dir,
          const fs::path& target,
          const std::vector<std::string>& names) {
    int out[2];
    if (pipe(out) != 0) {
      return;
    }
    std::vector<std::string> words = {program.string(), dir.string(), target.string()};
    words.insert(words.end(), names.begin(), names.end());
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      std::vector<char*> argv;
      for (std::string& word : words) {
        argv.push_back(word.data());
      }
      argv.push_back(nullptr);
      // The swapper holds the test's output streams and runs until killed: should the test
      // process end without this destructor (the tool exits when it cannot create its response
      // file), the swapper must go with it, or CTest waits on those streams until its time-out.
      // Set after the change of user, which clears it; the parent may already have gone.
      if (setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
          setresuid(kNobody, kNobody, kNobody) == 0 && prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 &&
          getppid() == parent) {
        execv(argv[0], argv.data());
      }
      _exit(127);
    }
    close(out[1]);
    output_ = fdopen(out[0], "r");
    char line[64] = {};
    ready_ = output_ != nullptr && std::fgets(line, sizeof line, output_) != nullptr &&
             std::string(line) == "ready\n";
  }

  ~Swapper() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ != nullptr) {
      std::fclose(output_);
    }
  }

  bool ready() const { return ready_; }

 private:
  pid_t pid_ = -1;
  std::FILE* output_ = nullptr;
  bool ready_ = false;
};

class SharedTempTest : public sandbox::ConfigSandbox {
 protected:
  void SetUp() override {
    ConfigSandbox::SetUp();
    if (geteuid() != 0) {
      GTEST_SKIP() << "needs root to run the second user";
    }
    // World-writable without the sticky bit: anyone may rename or remove anyone's entries.
    temp_ = dir() / "shared-temp";
    fs::create_directories(temp_);
    ASSERT_EQ(chmod(temp_.c_str(), 0777), 0);
    ASSERT_EQ(chmod(dir().c_str(), 0755), 0);
    // The swapper where the second user may run it.
    swapper_ = dir() / "quince-name-swapper";
    fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / "quince-name-swapper",
                  swapper_);
    ASSERT_EQ(chmod(swapper_.c_str(), 0755), 0);
    victim_ = dir() / "victim.txt";
    WriteFile("victim.txt", "precious\n");
    setenv("TEMP", temp_.c_str(), 1);
    setenv("QUINCE_STANDIN_LOG", (dir() / "standin.log").c_str(), 1);
    STATE_ResetAll();
    screen_ = std::make_unique<ScopedScreen>();
    ASSERT_TRUE(screen_->ok());
    SETUP_SetGame(SETUP_GameTable()[0]);
    SetArgs({"quince-setup", "-game", "murk", "-nogui"});
    InitConfigQuietly();
  }

  void TearDown() override {
    STATE_ResetAll();
    screen_.reset();
    unsetenv("TEMP");
    unsetenv("QUINCE_STANDIN_LOG");
    ConfigSandbox::TearDown();
  }

  fs::path temp_;
  fs::path swapper_;
  fs::path victim_;

 private:
  std::unique_ptr<ScopedScreen> screen_;
};

// Each temporary copy and the response file are written through the descriptor their exclusive
// creation returned: the swapped-away files hold what the tool wrote, the user's file is
// untouched, and the tool removes only the links left under its names.
TEST_F(SharedTempTest, SwappedNamesNeverRedirectTheWritesToTheUsersFile) {
  const std::vector<std::string> names = {"tmp.cfg", "extratmp.cfg", "porcelai.rsp"};
  Swapper swapper(swapper_, temp_, victim_, names);
  ASSERT_TRUE(swapper.ready());
  SETUP_MouseVariables().mouse_sensitivity = 9;
  const std::string response = "-testcontrols\n-config \"" + (temp_ / "tmp.cfg").string() +
                               "\"\n-extraconfig \"" + (temp_ / "extratmp.cfg").string() + "\"\n";
  const std::map<std::string, std::string> written = {
      {"tmp.cfg", "mouse_sensitivity             9\n"},
      {"extratmp.cfg", "fullscreen "},
      {"porcelai.rsp", response},
  };
  // The swapper is another process: on a busy machine a round may end before it acts on a name.
  // Such a round shows nothing, so rounds go on until every name was swapped a few times.
  std::map<std::string, int> swaps;
  auto swapped_enough = [&] {
    for (const std::string& name : names) {
      if (swaps[name] < 3) {
        return false;
      }
    }
    return true;
  };
  const fs::path log = dir() / "standin.log";
  for (int round = 0; round < 60 && !swapped_enough(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(log);
    SETUP_TestControls();
    // A tool that cannot create its copies (or whose launch fails) shows an error instead; no
    // name is swapped then, and every further round would fail the same way.
    ASSERT_TRUE(fs::exists(log)) << "the game was not started"
                                 << (UI_TopWindow() != nullptr && UI_TopWindow()->title == "Error"
                                         ? " (the tool reported an error)"
                                         : "");
    EXPECT_EQ(ReadFile(victim_), "precious\n");
    struct stat info {};
    ASSERT_EQ(lstat(victim_.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    bool link_left = false;
    for (const std::string& name : names) {
      // Where the swap took place, the tool's own content went into its own file.
      const fs::path taken = temp_ / (name + ".taken");
      if (fs::exists(taken)) {
        ++swaps[name];
        EXPECT_NE(ReadFile(taken).find(written.at(name)), std::string::npos) << name;
        fs::remove(taken);
      }
      link_left = link_left || fs::is_symlink(temp_ / name);
      EXPECT_FALSE(fs::is_symlink(temp_ / name)) << name;
    }
    // The second user's link still under a name makes the next round's exclusive creation of
    // that name fail (for the response file, the tool then ends the process).
    ASSERT_FALSE(link_left) << "a link the second user put under a name was not removed";
  }
  EXPECT_TRUE(swapped_enough()) << "tmp.cfg " << swaps["tmp.cfg"] << ", extratmp.cfg "
                                << swaps["extratmp.cfg"] << ", porcelai.rsp "
                                << swaps["porcelai.rsp"];
}

// The temporary directory is a full tmpfs: the exclusive files can be made, their content cannot
// be written. The game is not started, the user is told, and nothing is left behind.
TEST_F(SharedTempTest, CopiesThatCannotBeWrittenWholeAreNotHandedToTheGame) {
  ASSERT_TRUE(scratch::PrivateMounts());
  ASSERT_EQ(mount("tmpfs", temp_.c_str(), "tmpfs", 0, "size=16k,mode=0777"), 0);
  {
    std::ofstream filler(temp_ / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  SETUP_TestControls();
  EXPECT_FALSE(fs::exists(dir() / "standin.log"));
  EXPECT_EQ(scratch::Entries(temp_), std::vector<std::string>{"filler"});
  ASSERT_NE(UI_TopWindow(), nullptr);
  EXPECT_EQ(UI_TopWindow()->title, "Error");
  EXPECT_EQ(ReadFile(victim_), "precious\n");
  umount2(temp_.c_str(), MNT_DETACH);
}

}  // namespace
