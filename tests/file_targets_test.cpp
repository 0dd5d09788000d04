// Saving and reading the configuration and response files on every kind of target the path may
// name: devices, FIFOs and sockets, links that lead nowhere, files with several names, files in
// directories that take no new entry, names as long as the system allows, and scratch files
// left by saves that were killed. Every target is real: device nodes on a tmpfs of the test's own
// mount namespace, a second user through setresuid in a child.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "args.h"
#include "config.h"
#include "platform/files.h"
#include "state_reset.h"
#include "support/captured_output.h"
#include "support/scratch_files.h"

namespace {

namespace fs = std::filesystem;

// The unprivileged user the tests save as when they need a second one.
constexpr uid_t kNobody = 65534;

using scratch::Entries;
using scratch::ReadBytes;
using scratch::WriteBytes;

struct stat Lstat(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

void MakeSocket(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

// Runs `body` in a child process as `uid` (its own group too) and gives the child's exit status;
// a child that does not end within `seconds` is killed by its alarm and gives -1.
int RunAs(uid_t uid, const std::function<void()>& body, unsigned seconds = 20) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(seconds);
    if (uid != geteuid() && (setgroups(0, nullptr) != 0 || setresgid(uid, uid, uid) != 0 ||
                             setresuid(uid, uid, uid) != 0)) {
      _exit(99);
    }
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FileTargetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    STATE_ResetAll();
    std::random_device seed;
    dir_ = fs::temp_directory_path() / ("quince-file-targets-" + std::to_string(seed()));
    fs::create_directories(dir_);
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }

  void TearDown() override {
    STATE_ResetAll();
    for (auto mount = mounts_.rbegin(); mount != mounts_.rend(); ++mount) {
      umount2(mount->c_str(), MNT_DETACH);
    }
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }

  // (Public for the case tables' set-up functions.)
 public:
  // Puts a tmpfs of the test's own (device nodes allowed) over the scratch directory; false, with
  // the test skipped, when not root.
  bool MountScratch(const std::string& options = "size=8m,mode=0755") {
    if (!scratch::PrivateMounts()) {
      return false;
    }
    EXPECT_EQ(mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()), 0);
    mounts_.push_back(dir_);
    return true;
  }

  void Mounted(const fs::path& path) { mounts_.push_back(path); }

 protected:
  // Both files named on the command line, bound to this fixture's variables, then read.
  void Load(const fs::path& main, const fs::path& extra) {
    STATE_ResetAll();
    args_ = {"quince-setup", "-config", main.string(), "-extraconfig", extra.string()};
    std::vector<const char*> list;
    for (const std::string& arg : args_) {
      list.push_back(arg.c_str());
    }
    ARG_SetList(list);
    CFG_BindInt("mouse_sensitivity", &sensitivity_);
    CFG_BindInt("fullscreen", &fullscreen_);
    CapturedOutput captured_out;
    CFG_Load();
    captured_out.Text();  // ends the capture
  }

  // Saves with an edit in each file; returns what was printed.
  std::string SaveEdited() {
    sensitivity_ = 9;
    fullscreen_ = 0;
    CapturedOutput captured_out;
    CapturedOutput captured_err(CapturedOutput::Stream::kStderr);
    CFG_Save();
    return captured_out.Text() + captured_err.Text();
  }

  static std::string SavedMain() { return "mouse_sensitivity             9\n"; }
  static std::string SavedExtra() {
    return "fullscreen                    0\nautoload_path                 \"\"\n";
  }

  const fs::path& dir() const { return dir_; }

  std::int32_t sensitivity_ = 5;
  std::int32_t fullscreen_ = 1;

 private:
  fs::path dir_;
  std::vector<fs::path> mounts_;
  std::vector<std::string> args_;
};

// --- Targets that are not regular files -------------------------------------------------------

struct NodeCase {
  const char* name;
  bool needs_root;                            // device nodes
  std::function<void(const fs::path&)> make;  // makes the node at the path
  mode_t type;                                // S_IFCHR, S_IFIFO, ...
  bool written;                               // whether a save onto it reports success
};

void PrintTo(const NodeCase& c, std::ostream* out) {
  *out << c.name;
}

class NodeTargetTest : public FileTargetsTest, public ::testing::WithParamInterface<NodeCase> {};

// Saving never turns the node into a regular file: a device is written as a plain open would
// write it, everything else is left alone. Reading it first never waits and keeps the defaults.
TEST_P(NodeTargetTest, NodeStaysWhatItWasAndReadingItKeepsTheDefaults) {
  const NodeCase& c = GetParam();
  if (c.needs_root && !MountScratch()) {
    GTEST_SKIP() << "needs root to make device nodes on a file system of its own";
  }
  const fs::path node = dir() / "node";
  c.make(node);
  const struct stat before = Lstat(node);
  ASSERT_EQ(before.st_mode & S_IFMT, c.type);
  WriteBytes(dir() / "extra.cfg", "fullscreen 1\n");

  // In a child with an alarm: a read that waits would otherwise hang the whole suite.
  const int status = RunAs(geteuid(), [&] {
    Load(node, dir() / "extra.cfg");
    if (sensitivity_ != 5) {
      _exit(2);
    }
    if (!SaveEdited().empty()) {
      _exit(3);
    }
    if (PLATFORM_SaveFile(node.string(), "fullscreen 0\n", PlatformFileMode::Text) != c.written) {
      _exit(4);
    }
  });
  EXPECT_EQ(status, 0) << "1 or -1: waited; 2: read something; 3: printed; 4: written or not";

  const struct stat after = Lstat(node);
  EXPECT_EQ(after.st_mode & S_IFMT, c.type);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_rdev, before.st_rdev);
  EXPECT_EQ(ReadBytes(dir() / "extra.cfg"), SavedExtra());  // the other file is saved as usual
  EXPECT_EQ(Entries(dir()), (std::vector<std::string>{"extra.cfg", "node"}));
}

const NodeCase kNodeCases[] = {
    {"NullDevice", true,
     [](const fs::path& p) { ASSERT_EQ(mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); },
     S_IFCHR, true},
    // Endless when read: reading it whole would never finish. Written like any device.
    {"ZeroDevice", true,
     [](const fs::path& p) { ASSERT_EQ(mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 5)), 0); },
     S_IFCHR, true},
    // Writing fails there: the save fails quietly.
    {"FullDevice", true,
     [](const fs::path& p) { ASSERT_EQ(mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0); },
     S_IFCHR, false},
    {"Fifo", false, [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }, S_IFIFO,
     false},
    {"Socket", false, MakeSocket, S_IFSOCK, false},
    {"Directory", false, [](const fs::path& p) { fs::create_directory(p); }, S_IFDIR, false},
};

INSTANTIATE_TEST_SUITE_P(Nodes,
                         NodeTargetTest,
                         ::testing::ValuesIn(kNodeCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A FIFO with a writer that never writes: reading must not wait for it either.
TEST_F(FileTargetsTest, FifoWithASilentWriterIsNotWaitedFor) {
  const fs::path fifo = dir() / "main.cfg";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  const int writer_end = open(fifo.c_str(), O_RDWR);  // holds a writer open
  ASSERT_GE(writer_end, 0);
  EXPECT_EQ(RunAs(geteuid(),
                  [&] {
                    Load(fifo, dir() / "extra.cfg");
                    _exit(sensitivity_ == 5 ? 0 : 2);
                  }),
            0);
  close(writer_end);
}

// A directory is an unreadable response file rather than a missing one
// (ArgsTest.UnreadableResponseFileIsFatal), so it has no row here.
class ResponseFileNodeTest : public NodeTargetTest {};

std::vector<NodeCase> NodesOtherThanDirectories() {
  std::vector<NodeCase> nodes;
  std::copy_if(std::begin(kNodeCases), std::end(kNodeCases), std::back_inserter(nodes),
               [](const NodeCase& c) { return c.type != S_IFDIR; });
  return nodes;
}

INSTANTIATE_TEST_SUITE_P(Nodes,
                         ResponseFileNodeTest,
                         ::testing::ValuesIn(NodesOtherThanDirectories()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The response file on a FIFO, a device or a socket counts as a missing file.
TEST_P(ResponseFileNodeTest, ResponseFileOnANodeIsAMissingFile) {
  const NodeCase& c = GetParam();
  if (c.needs_root && !MountScratch()) {
    GTEST_SKIP() << "needs root to make device nodes on a file system of its own";
  }
  const fs::path node = dir() / "args.rsp";
  c.make(node);
  const std::string at = "@" + node.string();
  EXPECT_EXIT(
      {
        alarm(20);
        dup2(2, 1);  // the message goes to standard output
        ARG_SetList({"quince-setup", at.c_str()});
        ARG_ExpandResponseFiles();
      },
      ::testing::ExitedWithCode(1), "^\nNo such response file!$");
}

// --- Links that lead nowhere --------------------------------------------------------------------

struct LinkCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> links;  // name in the directory, link text
};

void PrintTo(const LinkCase& c, std::ostream* out) {
  *out << c.name;
}

class DeadLinkTest : public FileTargetsTest, public ::testing::WithParamInterface<LinkCase> {};

// As a plain open would fail on them, nothing is written and every link stays as it was.
TEST_P(DeadLinkTest, NothingIsWrittenAndTheLinksStay) {
  for (const auto& [name, target] : GetParam().links) {
    fs::create_symlink(target, dir() / name);
  }
  const std::vector<std::string> entries = Entries(dir());
  Load(dir() / GetParam().links.front().first, dir() / "extra.cfg");
  EXPECT_EQ(SaveEdited(), "");
  std::vector<std::string> expected = entries;
  expected.push_back("extra.cfg");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(dir()), expected);
  for (const auto& [name, target] : GetParam().links) {
    ASSERT_TRUE(fs::is_symlink(dir() / name)) << name;
    EXPECT_EQ(fs::read_symlink(dir() / name), target) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links,
    DeadLinkTest,
    ::testing::Values(LinkCase{"SelfLink", {{"main.cfg", "main.cfg"}}},
                      LinkCase{"TwoLinkLoop", {{"main.cfg", "other"}, {"other", "main.cfg"}}},
                      LinkCase{"ChainIntoAMissingDirectory",
                               {{"main.cfg", "next"}, {"next", "gone/x.cfg"}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A link to a file that does not exist yet, in a directory that does, creates that file, as a
// plain open does; the link stays a link.
TEST_F(FileTargetsTest, DanglingLinkIntoAnExistingDirectoryCreatesItsTarget) {
  fs::create_symlink("real.cfg", dir() / "main.cfg");
  Load(dir() / "main.cfg", dir() / "extra.cfg");
  EXPECT_EQ(SaveEdited(), "");
  EXPECT_TRUE(fs::is_symlink(dir() / "main.cfg"));
  EXPECT_EQ(ReadBytes(dir() / "real.cfg"), SavedMain());
}

// --- Files that must stay the same file ---------------------------------------------------------

struct SameFileCase {
  const char* name;
  bool needs_root;
  // Prepares the file "main.cfg" in the directory (which it may change) and returns the user
  // that saves, or none when the case cannot be set up here.
  std::function<std::optional<uid_t>(FileTargetsTest&, const fs::path& dir)> prepare;
  const char* second_name;  // a hard link that must show the new content too, or null
};

void PrintTo(const SameFileCase& c, std::ostream* out) {
  *out << c.name;
}

class SameFileTest : public FileTargetsTest, public ::testing::WithParamInterface<SameFileCase> {};

// The file is written in place: same inode, every name, owner, group and mode as they were, the
// new content whole, and no scratch file left in the directory.
TEST_P(SameFileTest, FileIsSavedInPlaceAndKeepsEverything) {
  const SameFileCase& c = GetParam();
  if (c.needs_root && geteuid() != 0) {
    GTEST_SKIP() << "needs root to set up another user's files or private mounts";
  }
  const fs::path file = dir() / "main.cfg";
  WriteBytes(file, "mouse_sensitivity 3\n# a comment the tool drops\n");
  const std::optional<uid_t> saver = c.prepare(*this, dir());
  if (!saver) {
    GTEST_SKIP() << "cannot be set up here";
  }
  const std::vector<std::string> entries = Entries(dir());
  const struct stat before = Lstat(file);

  const int status = RunAs(*saver, [&] {
    Load(file, fs::path("/nonexistent/extra.cfg"));
    if (sensitivity_ != 3) {
      _exit(2);
    }
    SaveEdited();
  });
  ASSERT_EQ(status, 0);

  EXPECT_EQ(ReadBytes(file), SavedMain());
  const struct stat after = Lstat(file);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_nlink, before.st_nlink);
  if (c.second_name != nullptr) {
    EXPECT_EQ(ReadBytes(dir() / c.second_name), SavedMain());
  }
  EXPECT_EQ(Entries(dir()), entries);
}

// The saving user: the test's own, or a second one when the test is root (root would pass the
// directory's permissions).
std::optional<uid_t> OwnDirectoryMadeReadOnly(FileTargetsTest&, const fs::path& dir) {
  const uid_t saver = geteuid() == 0 ? kNobody : geteuid();
  if (chown(dir.c_str(), saver, saver) != 0 ||
      chown((dir / "main.cfg").c_str(), saver, saver) != 0) {
    return std::nullopt;
  }
  chmod(dir.c_str(), 0555);
  return saver;
}

// The directory is bound read-only onto itself, the file bound writable: no entry can be made.
std::optional<uid_t> ReadOnlyBindOfTheDirectory(FileTargetsTest& test, const fs::path& dir) {
  if (!test.MountScratch()) {
    return std::nullopt;
  }
  const fs::path file = dir / "main.cfg";
  WriteBytes(file, "mouse_sensitivity 3\n");
  if (mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    return std::nullopt;
  }
  test.Mounted(file);
  // Recursive, so that the file's own mount shows through the directory's.
  if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) {
    return std::nullopt;
  }
  test.Mounted(dir);
  if (mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    return std::nullopt;
  }
  return 0;
}

// A game directory of the administrator's with a configuration file every user may write.
std::optional<uid_t> SharedGameDirectory(FileTargetsTest&, const fs::path& dir) {
  chmod((dir / "main.cfg").c_str(), 0666);
  return kNobody;
}

// The directory takes new entries from anyone, but the file is the administrator's: replacing it
// would hand it to the saving user.
std::optional<uid_t> OwnerThatCannotBeCarriedOver(FileTargetsTest&, const fs::path& dir) {
  chmod(dir.c_str(), 0777);
  chmod((dir / "main.cfg").c_str(), 0666);
  return kNobody;
}

// The directory is immutable: nobody, root included, may make an entry in it (EPERM, where a
// directory's mode gives EACCES), while its file may still be written.
std::optional<uid_t> ImmutableDirectory(FileTargetsTest& test, const fs::path& dir) {
  if (!test.MountScratch()) {
    return std::nullopt;
  }
  WriteBytes(dir / "main.cfg", "mouse_sensitivity 3\n");
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int flags = 0;
  bool set = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags |= FS_IMMUTABLE_FL;
  set = set && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  if (fd >= 0) {
    close(fd);
  }
  return set ? std::optional<uid_t>(geteuid()) : std::nullopt;
}

std::optional<uid_t> SecondHardLink(FileTargetsTest&, const fs::path& dir) {
  fs::create_hard_link(dir / "main.cfg", dir / "same.cfg");
  return geteuid();
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    SameFileTest,
    ::testing::Values(
        SameFileCase{"HardLink", false, SecondHardLink, "same.cfg"},
        SameFileCase{"DirectoryMode0555", false, OwnDirectoryMadeReadOnly, nullptr},
        SameFileCase{"ImmutableDirectory", true, ImmutableDirectory, nullptr},
        SameFileCase{"ReadOnlyBindOfTheDirectory", true, ReadOnlyBindOfTheDirectory, nullptr},
        SameFileCase{"SharedGameDirectory", true, SharedGameDirectory, nullptr},
        SameFileCase{"OwnerThatCannotBeCarriedOver", true, OwnerThatCannotBeCarriedOver, nullptr}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Written in place on a full disk, a file that would grow past the free room is left exactly as it
// was: the room is claimed before the first byte is written.
TEST_F(FileTargetsTest, InPlaceSaveOntoAFullDiskLeavesTheOldFile) {
  if (!MountScratch("size=64k,mode=0555,uid=65534,gid=65534")) {
    GTEST_SKIP() << "needs root to mount a small file system of its own";
  }
  const fs::path file = dir() / "main.cfg";
  const std::string old_content = "mouse_sensitivity 3\n";
  WriteBytes(file, old_content);
  ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
  {
    std::ofstream filler(dir() / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  const int status = RunAs(kNobody, [&] {
    Load(file, fs::path("/nonexistent/extra.cfg"));
    std::optional<std::string> name = std::string(256 * 1024, 'n');
    CFG_BindString("nickname", &name);
    SaveEdited();
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(ReadBytes(file), old_content);
  EXPECT_EQ(Entries(dir()), (std::vector<std::string>{"filler", "main.cfg"}));
}

// A file that is replaced keeps its owner, group and mode when the saver may give them (root).
TEST_F(FileTargetsTest, ReplacedFileKeepsAnotherUsersOwnerGroupAndMode) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root to give a file another owner";
  }
  const fs::path file = dir() / "main.cfg";
  WriteBytes(file, "mouse_sensitivity 3\n");
  ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  Load(file, dir() / "extra.cfg");
  SaveEdited();
  EXPECT_EQ(ReadBytes(file), SavedMain());
  const struct stat after = Lstat(file);
  EXPECT_EQ(after.st_uid, kNobody);
  EXPECT_EQ(after.st_gid, kNobody);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}

// --- Names as long as the system allows ---------------------------------------------------------

// A file name of 255 bytes, and a path one byte short of PATH_MAX: both save, and nothing else
// is left in their directory.
TEST_F(FileTargetsTest, LongestNameAndLongestPathSave) {
  const fs::path longest_name = dir() / std::string(NAME_MAX, 'n');
  fs::path deep = dir();
  // Directories of 200 bytes until one more would leave no room for a file name.
  while (deep.string().size() + 1 + 200 + 1 + 20 < PATH_MAX - 1) {
    deep /= std::string(200, 'd');
  }
  fs::create_directories(deep);
  const std::size_t room = PATH_MAX - 1 - deep.string().size() - 1;
  const fs::path longest_path = deep / std::string(std::min<std::size_t>(room, NAME_MAX), 'p');
  ASSERT_EQ(longest_path.string().size(), PATH_MAX - 1u);

  Load(longest_name, longest_path);
  EXPECT_EQ(SaveEdited(), "");
  EXPECT_EQ(ReadBytes(longest_name), SavedMain());
  EXPECT_EQ(ReadBytes(longest_path), SavedExtra());
  EXPECT_EQ(Entries(deep), std::vector<std::string>{longest_path.filename().string()});
  EXPECT_EQ(Entries(dir()).size(), 2u);  // the long name and the first deep directory
}

// --- Scratch files of saves that were killed ----------------------------------------------------

// A process id that no longer runs: a child that has ended and been reaped.
pid_t DeadProcess() {
  const pid_t child = fork();
  if (child == 0) {
    _exit(0);
  }
  waitpid(child, nullptr, 0);
  return child;
}

struct ScratchCase {
  const char* name;
  std::function<pid_t()> owner_process;  // whose process id the file's name carries
  bool other_user;                       // the file belongs to another user (needs root)
  bool locked;                           // a writer holds the file's lock, as a running save does
  bool removed;
};

void PrintTo(const ScratchCase& c, std::ostream* out) {
  *out << c.name;
}

class StaleScratchTest : public FileTargetsTest,
                         public ::testing::WithParamInterface<ScratchCase> {};

// The next save in the directory removes this user's scratch files that no writer holds, and only
// those; the process id in the name decides nothing, since the process may run in another PID
// namespace. (tests/platform/scratch_lock_test.cpp holds real saves in other namespaces.)
TEST_P(StaleScratchTest, NextSaveRemovesOnlyThisUsersFilesThatNoWriterHolds) {
  const ScratchCase& c = GetParam();
  if (c.other_user && geteuid() != 0) {
    GTEST_SKIP() << "needs root to make another user's file";
  }
  const std::string scratch = ".quince-tmp-" + std::to_string(c.owner_process()) + "-1";
  WriteBytes(dir() / scratch, "mouse_sensitivity 1\n");
  if (c.other_user) {
    ASSERT_EQ(chown((dir() / scratch).c_str(), kNobody, kNobody), 0);
  }
  // An open-file-description lock conflicts with every other open of the file, this process's
  // own included.
  const int writer = open((dir() / scratch).c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (c.locked) {
    ASSERT_EQ(fcntl(writer, F_OFD_SETLK, &lock), 0);
  }
  Load(dir() / "main.cfg", dir() / "extra.cfg");
  SaveEdited();
  close(writer);
  EXPECT_EQ(fs::exists(dir() / scratch), !c.removed);
  EXPECT_EQ(ReadBytes(dir() / "main.cfg"), SavedMain());
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    StaleScratchTest,
    ::testing::Values(
        ScratchCase{"EndedProcess", DeadProcess, false, false, true},
        ScratchCase{"RunningProcessHoldingIt", [] { return getppid(); }, false, true, false},
        ScratchCase{"RunningProcessNotHoldingIt", [] { return getppid(); }, false, false, true},
        ScratchCase{"EndedProcessButHeld", DeadProcess, false, true, false},
        ScratchCase{"AnotherUsersEndedProcess", DeadProcess, true, false, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
