// Stand-in for a game executable: records how it was started and exits with a chosen status.
//
// Interface (tests and the end-to-end suite rely on it; keep it stable):
//   QUINCE_STANDIN_LOG     path of the log to write (replaced on each run); nothing is written
//                          when unset.
//   QUINCE_STANDIN_STATUS  exit status (a decimal number); 0 when unset.
//   QUINCE_STANDIN_MODES   when set, each file read is followed by its permission bits.
//
// Log format, one record per line, each "<tag> <text>" (a single blank after the tag):
//   argc <n>
//   argv <text>          one line per argument from argv[1] on, unchanged
//   cwd <directory>
//   response <path>      for each argument that starts with '@': the file named after the '@'
//   line <text>          each line of that file, exactly (without its line end)
//   missing <path>       instead of "response"/"line" when that file cannot be read
//   config <path>        for each response-file line "-config \"P\"" or "-extraconfig \"P\""
//   data <text>          each line of that configuration file, read while the game runs
//   missing <path>       instead of "config"/"data" when it cannot be read
//   mode <octal> <path>  after the lines of a response or configuration file, with
//                        QUINCE_STANDIN_MODES only
//   status <n>           last line: the status about to be returned
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadLines(const std::string& path, bool* ok) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

// The quoted path of a line "-config \"P\"" or "-extraconfig \"P\"", or empty.
std::string ConfigPath(const std::string& line) {
  for (const std::string option : {"-config \"", "-extraconfig \""}) {
    if (line.rfind(option, 0) == 0 && line.size() > option.size() && line.back() == '"') {
      return line.substr(option.size(), line.size() - option.size() - 1);
    }
  }
  return {};
}

void DumpFile(std::ostream& log,
              const char* tag,
              const char* line_tag,
              const std::string& path,
              std::vector<std::string>* lines_out) {
  bool ok = false;
  std::vector<std::string> lines = ReadLines(path, &ok);
  if (!ok) {
    log << "missing " << path << '\n';
    return;
  }
  log << tag << ' ' << path << '\n';
  for (const std::string& line : lines) {
    log << line_tag << ' ' << line << '\n';
  }
  if (std::getenv("QUINCE_STANDIN_MODES") != nullptr) {
    std::error_code error;
    const auto permissions = std::filesystem::status(path, error).permissions();
    char octal[8];
    std::snprintf(octal, sizeof octal, "%03o", static_cast<unsigned>(permissions) & 0777u);
    log << "mode " << octal << ' ' << path << '\n';
  }
  if (lines_out != nullptr) {
    *lines_out = std::move(lines);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* status_text = std::getenv("QUINCE_STANDIN_STATUS");
  const int status = status_text != nullptr ? std::atoi(status_text) : 0;
  const char* log_path = std::getenv("QUINCE_STANDIN_LOG");
  if (log_path == nullptr) {
    return status;
  }
  std::ofstream log(log_path, std::ios::binary | std::ios::trunc);
  log << "argc " << argc << '\n';
  for (int i = 1; i < argc; ++i) {
    log << "argv " << argv[i] << '\n';
  }
  std::error_code error;
  log << "cwd " << std::filesystem::current_path(error).string() << '\n';
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '@') {
      continue;
    }
    std::vector<std::string> lines;
    DumpFile(log, "response", "line", argv[i] + 1, &lines);
    for (const std::string& line : lines) {
      const std::string config = ConfigPath(line);
      if (!config.empty()) {
        DumpFile(log, "config", "data", config, nullptr);
      }
    }
  }
  log << "status " << status << '\n';
  return status;
}
