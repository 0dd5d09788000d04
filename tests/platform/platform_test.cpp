// Tests of the POSIX platform services: paths, directories, environment, processes, handlers.
#include "platform/platform.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace {

namespace fs = std::filesystem;

// Runs the platform calls against the real system, with real files, child processes and
// environment variables. Small shell scripts stand in for the programs being started, and their
// exit status or the file they write shows what reached them. ScratchDir gives a test a directory
// that its destructor removes with its contents, and ReadAll fetches what a script recorded. The
// environment is shared by the whole process, so tests that replace PATH or DISPLAY put the old
// value back at the end.
class ScratchDir {
 public:
  ScratchDir() {
    // The running test's name keeps directories of different tests apart. current_test_info() is
    // null outside a test, so a ScratchDir must be created while one is running.
    path_ = fs::temp_directory_path() /
            ("core1-platform-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(std::rand()));
    fs::create_directories(path_);
  }
  ~ScratchDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A file that does not exist reads as an empty string, so a script that left no record shows up as
// a plain text mismatch in the caller.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Platform, SeparatorAndAbsolutePaths) {
  EXPECT_EQ(PLATFORM_PATH_SEPARATOR, '/');
  struct Case {
    const char* path;
    bool absolute;
  } const cases[] = {
      {"/usr/games/murk.wad", true}, {"/", true},       {"murk.wad", false},
      {"./murk.wad", false},         {"", false},       {"C:\\games\\murk.wad", false},
      {"\\\\server\\share", false},  {"~/murk", false},
  };
  // A leading slash decides. Drive letters, server shares and "~", which a shell would expand, all
  // count as relative here.
  for (const Case& c : cases) {
    EXPECT_EQ(PLATFORM_IsAbsolutePath(c.path), c.absolute) << c.path;
  }
}

TEST(Platform, ExecutablePathNamesThisTestProgram) {
  const auto path = PLATFORM_ExecutablePath();
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(PLATFORM_IsAbsolutePath(*path));
  EXPECT_EQ(fs::path(*path).filename(), "platform_tests");
  // Compares the files themselves rather than their names, since /proc/self/exe is a link to the
  // running program.
  EXPECT_TRUE(fs::equivalent(*path, "/proc/self/exe"));
  const auto dir = PLATFORM_ExecutableDirectory();
  ASSERT_TRUE(dir.has_value());
  // The directory comes back without a trailing slash, so callers add the separator themselves.
  EXPECT_EQ(*dir + "/platform_tests", *path);
}

TEST(Platform, TempDirectoryFollowsTempThenTmpdirThenTheWorkingDirectory) {
  struct Case {
    const char* temp;  // null: not set
    const char* tmpdir;
    const char* directory;
  } const cases[] = {
      {"/srv/tmp-here", nullptr, "/srv/tmp-here"},
      {"/srv/tmp-here", "/run/user/1000", "/srv/tmp-here"},
      {nullptr, "/run/user/1000", "/run/user/1000"},
      {nullptr, "", "."},
      {nullptr, nullptr, "."},
      // An empty TEMP names no directory: the files would land in the root directory.
      {"", "/run/user/1000", "/run/user/1000"},
      {"", nullptr, "."},
  };
  for (const Case& c : cases) {
    for (const auto& [name, value] : {std::pair{"TEMP", c.temp}, std::pair{"TMPDIR", c.tmpdir}}) {
      if (value != nullptr) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    }
    EXPECT_EQ(PLATFORM_TempDirectory(), c.directory)
        << (c.temp ? c.temp : "(unset)") << " " << (c.tmpdir ? c.tmpdir : "(unset)");
  }
  unsetenv("TEMP");
  unsetenv("TMPDIR");
}

TEST(Platform, SystemTempDirectory) {
  setenv("TMPDIR", "/var/tmp//", 1);
  // Both trailing slashes are dropped, so a file name can be joined with one separator.
  EXPECT_EQ(PLATFORM_SystemTempDirectory(), "/var/tmp");
  unsetenv("TMPDIR");
  EXPECT_EQ(PLATFORM_SystemTempDirectory(), "/tmp");
}

TEST(Platform, CreateDirectoryOneLevelOnly) {
  ScratchDir scratch;
  const std::string dir = (scratch.path() / "made").string();
  EXPECT_TRUE(PLATFORM_CreateDirectory(dir));
  EXPECT_TRUE(fs::is_directory(dir));
  // An existing directory is a failure, not a success, and below a missing parent "x" is not
  // created on the way to "y".
  EXPECT_FALSE(PLATFORM_CreateDirectory(dir));
  EXPECT_FALSE(PLATFORM_CreateDirectory((scratch.path() / "x" / "y").string()));
}

TEST(Platform, SetEnvironmentReachesGetenvAndChildren) {
  ASSERT_TRUE(PLATFORM_SetEnvironment("QUINCE_CORE1_VAR", "a b"));
  EXPECT_STREQ(std::getenv("QUINCE_CORE1_VAR"), "a b");
  // The child shell does the comparison, and status 0 means it saw the value with its blank
  // intact.
  EXPECT_EQ(PLATFORM_RunAndWait("/bin/sh", {"-c", "test \"$QUINCE_CORE1_VAR\" = 'a b'"}), 0);
}

TEST(Platform, NoRegistryAndNoDpiHere) {
  EXPECT_EQ(PLATFORM_ReadRegistryString(PlatformRegistryRoot::LocalMachine,
                                        "Software\\Valve\\Steam", "InstallPath"),
            std::nullopt);
  EXPECT_EQ(PLATFORM_ScreenDpi(), std::nullopt);
  EXPECT_FALSE(PLATFORM_HasFileDialog());
}

// A result of -1 covers both a child ended by a signal and a program that could not be started. It
// cannot be mistaken for a real exit status, which is not negative.
TEST(Platform, RunAndWaitReturnsExitStatus) {
  EXPECT_EQ(PLATFORM_RunAndWait("/bin/true", {}), 0);
  EXPECT_EQ(PLATFORM_RunAndWait("/bin/false", {}), 1);
  EXPECT_EQ(PLATFORM_RunAndWait("/bin/sh", {"-c", "exit 7"}), 7);
  EXPECT_EQ(PLATFORM_RunAndWait("/bin/sh", {"-c", "kill -9 $$"}), -1);  // killed: no status
  EXPECT_EQ(PLATFORM_RunAndWait("/nonexistent/program", {}), -1);
  EXPECT_EQ(PLATFORM_RunAndWait("true", {}), -1);  // never looked up in PATH
}

TEST(Platform, ArgumentsReachTheProgramUnsplitAndUninterpreted) {
  ScratchDir scratch;
  const fs::path out = scratch.path() / "args";
  const fs::path marker = scratch.path() / "injected";
  // If a shell interpreted this text anywhere on the way, one of the touch commands would create
  // the marker file.
  const std::string tricky = "@a b; touch " + marker.string() + " $(touch " + marker.string() + ")";
  // The script writes each argument on its own line.
  EXPECT_EQ(PLATFORM_RunAndWait("/bin/sh", {"-c", "printf '%s\\n' \"$@\" > \"$0\"", out.string(),
                                            tricky, "", "x\"y"}),
            0);
  // After -c and the script, the first argument becomes $0, the output file, and the other three
  // become "$@". The empty second one leaves the blank line between the two newlines.
  EXPECT_EQ(ReadAll(out), tricky + "\n\nx\"y\n");
  EXPECT_FALSE(fs::exists(marker));
}

TEST(Platform, RunBesideSelfStartsProgramInOwnDirectory) {
  const auto dir = PLATFORM_ExecutableDirectory();
  ASSERT_TRUE(dir.has_value());
  const std::string name = "core1-standin-" + std::to_string(std::rand());
  const fs::path program = fs::path(*dir) / name;
  {
    // The inner block closes the stream before the program is started: the text must be flushed,
    // and Linux refuses to execute a file still open for writing.
    std::ofstream script(program);
    script << "#!/bin/sh\nexit $(( $# + 40 ))\n";
  }
  fs::permissions(program, fs::perms::owner_all);
  // The script exits with its argument count plus 40, so two arguments give 42.
  EXPECT_EQ(PLATFORM_RunBesideSelf(name, {"@/tmp/porcelai.rsp", "two"}), 42);
  fs::remove(program);
  EXPECT_EQ(PLATFORM_RunBesideSelf(name, {}), -1);
}

TEST(Platform, OpenWithDefaultHandlerPassesTargetAsOneArgument) {
  ScratchDir scratch;
  const fs::path bin = scratch.path() / "bin";
  fs::create_directories(bin);
  const fs::path out = scratch.path() / "opened";
  {
    std::ofstream handler(bin / "xdg-open");
    // The record is written under another name and then moved, so the loop below, which waits for
    // the final name, cannot read half a record.
    handler << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > " << out.string() << ".part\n"
            << "mv " << out.string() << ".part " << out.string() << "\n";
  }
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const char* old_path = std::getenv("PATH");
  // Copied because the setenv below may invalidate the pointer from getenv.
  const std::string saved = old_path != nullptr ? old_path : "";
  // The scratch directory comes first so its xdg-open hides an installed one; the system
  // directories stay because the script needs mv.
  setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);

  const std::string target = "https://quince-murk.invalid/wiki/setup?a=1&b=$(id) x";
  EXPECT_TRUE(PLATFORM_OpenWithDefaultHandler(target));
  // The handler is not waited for; give it time to write its record.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The leading 1 is the handler's argument count: blank, ampersand and $(id) all arrived inside
  // one argument.
  EXPECT_EQ(ReadAll(out), "1|" + target + "\n");

  // With the system directories gone from PATH and the script deleted, no opener can be found.
  setenv("PATH", bin.string().c_str(), 1);
  fs::remove(bin / "xdg-open");
  EXPECT_FALSE(PLATFORM_OpenWithDefaultHandler(target));
  setenv("PATH", saved.c_str(), 1);
}

// SDL names a window's class from these variables when it makes the window; the game started
// later must not inherit the tool's class, but one the user chose is theirs to pass on.
TEST(Platform, WindowClassIsSetForTheWindowAndTakenBackForTheGame) {
  constexpr const char* kX11 = "SDL_VIDEO_X11_WMCLASS";
  constexpr const char* kWayland = "SDL_VIDEO_WAYLAND_WMCLASS";
  auto value = [](const char* name) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
  };
  // Cleared first, since a value inherited from the caller would count as the user's choice.
  unsetenv(kX11);
  unsetenv(kWayland);
  PLATFORM_SetWindowClass("quince-ulvar-setup");
  EXPECT_EQ(value(kX11), "quince-ulvar-setup");
  EXPECT_EQ(value(kWayland), "quince-ulvar-setup");
  PLATFORM_ForgetWindowClass();
  EXPECT_EQ(value(kX11), std::nullopt);
  EXPECT_EQ(value(kWayland), std::nullopt);

  setenv(kX11, "users-class", 1);
  PLATFORM_SetWindowClass("quince-ulvar-setup");
  EXPECT_EQ(value(kX11), "users-class");
  EXPECT_EQ(value(kWayland), "quince-ulvar-setup");
  // The first round did set the X11 variable, so a record left over from it would wrongly remove
  // the user's class here.
  PLATFORM_ForgetWindowClass();
  EXPECT_EQ(value(kX11), "users-class");
  EXPECT_EQ(value(kWayland), std::nullopt);
  unsetenv(kX11);
}

// Without an X display the scale variables decide; a driver that draws on no desktop has no
// desktop setting at all, whatever the environment says.
TEST(Platform, DesktopDpiOnlyForDesktopDrivers) {
  const char* display = std::getenv("DISPLAY");
  const std::optional<std::string> saved_display =
      display != nullptr ? std::optional<std::string>(display) : std::nullopt;
  unsetenv("DISPLAY");
  // Removed so that GDK_SCALE alone decides: 2 * 96 = 192.
  unsetenv("QT_SCALE_FACTOR");
  setenv("GDK_SCALE", "2", 1);
  EXPECT_EQ(PLATFORM_DesktopDpi("x11"), 192.0f);
  EXPECT_EQ(PLATFORM_DesktopDpi("wayland"), 192.0f);
  EXPECT_EQ(PLATFORM_DesktopDpi("offscreen"), std::nullopt);
  EXPECT_EQ(PLATFORM_DesktopDpi("dummy"), std::nullopt);
  EXPECT_EQ(PLATFORM_DesktopDpi(nullptr), std::nullopt);
  unsetenv("GDK_SCALE");
  EXPECT_EQ(PLATFORM_DesktopDpi("x11"), std::nullopt);
  if (saved_display) {
    setenv("DISPLAY", saved_display->c_str(), 1);
  }
}

// The opener and the browser it starts talk on their standard output and error; none of it may
// reach the terminal the tool was started from.
TEST(Platform, OpenersOutputStaysOutOfTheToolsOwn) {
  ScratchDir scratch;
  const fs::path ran = scratch.path() / "ran";
  {
    std::ofstream handler(scratch.path() / "xdg-open");
    handler << "#!/bin/sh\necho 'dbus chatter on stdout'\necho 'gio: warning' >&2\n"
            << "touch " << ran.string() << "\nexit 0\n";
  }
  fs::permissions(scratch.path() / "xdg-open", fs::perms::owner_all);
  const char* old_path = std::getenv("PATH");
  const std::string saved = old_path != nullptr ? old_path : "";
  setenv("PATH", (scratch.path().string() + ":/usr/bin:/bin").c_str(), 1);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const bool opened = PLATFORM_OpenWithDefaultHandler("file:///usr/share/doc/x.html");
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  setenv("PATH", saved.c_str(), 1);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(fs::exists(ran));
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
}

// The opener's own verdict counts: xdg-open exits with 2 for a folder or file it cannot open, and
// a handler still in the foreground after the short wait has opened its target. That one lets go
// of the test's output at once and is ended by the test, so that it does not outlive it.
TEST(Platform, OpenWithDefaultHandlerReportsTheOpenersStatus) {
  ScratchDir scratch;
  const char* old_path = std::getenv("PATH");
  const std::string saved = old_path != nullptr ? old_path : "";
  setenv("PATH", (scratch.path().string() + ":/usr/bin:/bin").c_str(), 1);
  struct Case {
    const char* script;
    bool opened;
  } const cases[] = {
      {"exit 0", true},
      {"exit 2", false},
      {"exit 4", false},
      {"kill -9 $$", false},
      {"exec >/dev/null 2>&1 </dev/null; cd \"${0%/*}\"; echo $$ > lingering.pid.part; mv "
       "lingering.pid.part lingering.pid; exec sleep 60",
       true},
  };
  for (const Case& c : cases) {
    {
      std::ofstream handler(scratch.path() / "xdg-open");
      handler << "#!/bin/sh\n" << c.script << "\n";
    }
    fs::permissions(scratch.path() / "xdg-open", fs::perms::owner_all);
    EXPECT_EQ(PLATFORM_OpenWithDefaultHandler("/no/such/folder"), c.opened) << c.script;
  }
  const fs::path pid_file = scratch.path() / "lingering.pid";
  for (int i = 0; i < 1000 && !fs::exists(pid_file); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  setenv("PATH", saved.c_str(), 1);
  std::ifstream pid_in(pid_file);
  pid_t lingering = 0;
  ASSERT_TRUE(pid_in >> lingering) << "the lingering handler never started";
  EXPECT_EQ(kill(lingering, SIGKILL), 0);
}

}  // namespace
