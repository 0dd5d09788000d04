// The command line that starts the game on Windows, built and checked on every system.
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsCommandLine, QuotesDirectoryExecutableAndResponseArgument) {
  struct Case {
    const char* module_path;
    const char* executable;
    const char* argument;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\Games\\Quince\\setup.exe", "quince-veyloth.exe", "@C:\\Temp\\porcelai.rsp",
       "\"C:\\Games\\Quince\\quince-veyloth.exe\" \"@C:\\Temp\\porcelai.rsp\""},
      {"C:\\Program Files\\Quince Murk\\setup.exe", "quince-murk.exe",
       "@C:\\Users\\A B\\AppData\\Local\\Temp\\porcelai.rsp",
       "\"C:\\Program Files\\Quince Murk\\quince-murk.exe\" "
       "\"@C:\\Users\\A B\\AppData\\Local\\Temp\\porcelai.rsp\""},
      // Without TEMP the response file is in the working directory.
      {"D:\\setup.exe", "quince-torvin.exe", "@.\\porcelai.rsp",
       "\"D:\\quince-torvin.exe\" \"@.\\porcelai.rsp\""},
      // A module path without a backslash contributes nothing.
      {"setup.exe", "quince-ulvar.exe", "@.\\porcelai.rsp",
       "\"quince-ulvar.exe\" \"@.\\porcelai.rsp\""},
      {"", "quince-ulvar.exe", "@x", "\"quince-ulvar.exe\" \"@x\""},
      // Escapes keep the argument one word: a trailing backslash would otherwise swallow the
      // closing quote, and a quote inside would end it.
      {"C:\\q\\setup.exe", "quince-murk.exe", "@C:\\odd\\",
       "\"C:\\q\\quince-murk.exe\" \"@C:\\odd\\\\\""},
      {"C:\\q\\setup.exe", "quince-murk.exe", "@C:\\a\"b\\c",
       "\"C:\\q\\quince-murk.exe\" \"@C:\\a\\\"b\\c\""},
      {"C:\\q\\setup.exe", "quince-murk.exe", "@C:\\a\\\"b",
       "\"C:\\q\\quince-murk.exe\" \"@C:\\a\\\\\\\"b\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(PLATFORM_WindowsCommandLine(
                  {PLATFORM_BesideModule(c.module_path, c.executable), c.argument}),
              c.expected);
  }
}

TEST(WindowsCommandLine, EachWordComesBackAsOneWord) {
  EXPECT_EQ(PLATFORM_WindowsCommandLine({}), "");
  EXPECT_EQ(PLATFORM_WindowsCommandLine({"a b", "", "caf\xc3\xa9\\"}),
            "\"a b\" \"\" \"caf\xc3\xa9\\\\\"");
}

}  // namespace
