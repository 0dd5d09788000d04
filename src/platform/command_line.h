// The command line that starts a program on Windows, built as text so that every system can
// build and test it.
#pragma once

#include <string>
#include <vector>

// `executable` in the directory of `module_path`: the module path up to and including its last
// backslash (nothing when it has none), then the name.
std::string PLATFORM_BesideModule(const std::string& module_path, const std::string& executable);

// The words in double quotes, separated by blanks. Backslashes before a quote and quotes inside a
// word are escaped, so that the started program's C runtime splits the line back into exactly
// these words; ordinary paths come out unchanged between their quotes. UTF-8 in, UTF-8 out: the
// escaped characters are ASCII, which never occur inside a longer UTF-8 sequence.
std::string PLATFORM_WindowsCommandLine(const std::vector<std::string>& words);
