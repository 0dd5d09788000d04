// Saving files on Windows: a file with a second name (a hard link) is written in place and both
// names show the new content; scratch files left by a save whose process has ended are removed
// by the next save in that folder, those of a running process are kept.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "win_test_support.h"

namespace {

using wintest::ReadBytes;
using wintest::WriteBytes;

// The id of a process that has ended: the stand-in game, started and waited for.
DWORD EndedProcessId() {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string command_line = "\"" + std::string(QUINCE_STANDIN_GAME) + "\"";
  if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 0;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return process.dwProcessId;
}

TEST(SaveFileWin32, FileWithASecondNameIsWrittenInPlace) {
  wintest::ScratchDir scratch;
  const std::string file = scratch.str() + "\\main.cfg";
  const std::string second = scratch.str() + "\\same.cfg";
  WriteBytes(file, "old\r\n");
  ASSERT_TRUE(CreateHardLinkA(second.c_str(), file.c_str(), nullptr));
  ASSERT_TRUE(PLATFORM_SaveFile(file, "new line\n", PlatformFileMode::Text));
  EXPECT_EQ(ReadBytes(file), "new line\r\n");
  EXPECT_EQ(ReadBytes(second), "new line\r\n");
}

TEST(SaveFileWin32, ScratchFilesOfEndedProcessesAreRemovedByTheNextSave) {
  wintest::ScratchDir scratch;
  const DWORD ended = EndedProcessId();
  ASSERT_NE(ended, 0u);
  const std::string stale = scratch.str() + "\\.quince-tmp-" + std::to_string(ended) + "-1";
  const std::string alive =
      scratch.str() + "\\.quince-tmp-" + std::to_string(GetCurrentProcessId()) + "-99";
  WriteBytes(stale, "left by a killed save");
  WriteBytes(alive, "a save still running");
  ASSERT_TRUE(PLATFORM_SaveFile(scratch.str() + "\\main.cfg", "x\n", PlatformFileMode::Binary));
  EXPECT_EQ(GetFileAttributesA(stale.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ReadBytes(alive), "a save still running");
  EXPECT_EQ(ReadBytes(scratch.str() + "\\main.cfg"), "x\n");
}

}  // namespace
