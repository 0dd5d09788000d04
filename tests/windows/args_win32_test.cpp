// Response files on Windows: written with CR LF line ends, as Windows editors and the tool's own
// launches write them, they give the same words; the program's name follows the last backslash.
#include "args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/captured_output.h"
#include "win_test_support.h"

namespace {

std::vector<std::string> Words() {
  return {ARG_List().begin(), ARG_List().end()};
}

TEST(ArgsWin32, ResponseFileWithCrLfLineEndsGivesTheSameWords) {
  wintest::ScratchDir dir;
  const std::string path = dir.str() + "\\game args.rsp";
  wintest::WriteBytes(
      path, "-config\r\n\"C:\\Program Files\\Quince\\my.cfg\"\r\n-warp 1 5\r\n\r\n-nogui\r\n");
  std::vector<std::string> storage = {"C:\\Quince\\quince-setup.exe", "@" + path, "-after"};
  ARG_SetList({storage[0].c_str(), storage[1].c_str(), storage[2].c_str()});
  EXPECT_EQ(PrintedBy([&] { ARG_ExpandResponseFiles(); }), "Found response file " + path + "!\n");
  EXPECT_EQ(Words(), (std::vector<std::string>{"C:\\Quince\\quince-setup.exe", "-config",
                                               "C:\\Program Files\\Quince\\my.cfg", "-warp", "1",
                                               "5", "-nogui", "-after"}));
}

TEST(ArgsWin32, ProgramNameIsThePartAfterTheLastBackslash) {
  struct Case {
    const char* argument0;
    const char* name;
  } const cases[] = {
      {"C:\\Games\\Quince\\quince-veyloth-setup.exe", "quince-veyloth-setup.exe"},
      {"quince-murk-setup.exe", "quince-murk-setup.exe"},
      {"C:\\Games\\", ""},
  };
  for (const Case& c : cases) {
    ARG_SetList({c.argument0});
    EXPECT_STREQ(ARG_ProgramName(), c.name) << c.argument0;
  }
}

}  // namespace
