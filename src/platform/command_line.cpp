// The command line that starts a program on Windows.
#include "platform/command_line.h"

namespace {

// Backslashes are literal except before a quote, where they are doubled.
void AppendQuoted(std::string& command_line, const std::string& word) {
  command_line += '"';
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    command_line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    command_line += c;
  }
  command_line.append(backslashes * 2, '\\');
  command_line += '"';
}

}  // namespace

std::string PLATFORM_BesideModule(const std::string& module_path, const std::string& executable) {
  const std::size_t backslash = module_path.rfind('\\');
  return (backslash == std::string::npos ? std::string() : module_path.substr(0, backslash + 1)) +
         executable;
}

std::string PLATFORM_WindowsCommandLine(const std::vector<std::string>& words) {
  std::string command_line;
  for (const std::string& word : words) {
    if (!command_line.empty()) {
      command_line += ' ';
    }
    AppendQuoted(command_line, word);
  }
  return command_line;
}
