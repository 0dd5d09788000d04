// The configuration store's load and save of two large files, against plain stdio.
#include "config_bench.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "args.h"
#include "bench_util.h"
#include "config.h"
#include "game/games.h"
#include "setup/multi_identity.h"
#include "setup/select_game.h"
#include "setup/startup.h"

namespace bench {
namespace {

// Times how long the tool's own configuration code takes to load and save two generated files,
// next to a plain stdio pass over the same inputs. ConfigBench binds the tool's variables, builds
// both inputs from fixed seeds and takes the bytes of one untimed load and save as the expected
// result. Each round then restores the inputs, times the tool and checks its output, restores them
// again and times the floor. Files carries the paths and bytes between these steps.
constexpr int kLines = 10000;

// Writes a random value in the notation of the variable's type. For CVT_INT_HEX the decimal digits
// simply follow the prefix: 255 becomes 0x255, which reads as 597.
std::string ValueFor(ConfigVarType type, std::mt19937& random) {
  switch (type) {
    case CVT_INT:
      return std::to_string(random() % 2000);
    case CVT_INT_HEX:
      return "0x" + std::to_string(random() % 9999);
    case CVT_STRING:
      return "\"text " + std::to_string(random() % 100) + "\"";
    case CVT_FLOAT:
      return std::to_string(random() % 100) + ".250000";
    case CVT_KEY:
      return std::to_string(random() % 88);
  }
  return "0";
}

// Lines of known variables of the file (most of them), of unknown names, and malformed ones:
// empty, blanks only, a name without a value, unbalanced quotes, overlong values, binary junk.
std::string MakeFile(const ConfigFile& file, unsigned seed) {
  // The generator's sequence is fixed by the C++ standard, so the same seed and table give the
  // same draws in every run and figures can be compared.
  std::mt19937 random(seed);
  std::string text;
  for (int line = 0; line < kLines; ++line) {
    // Of ten equally likely kinds, 0 to 5 give a known variable, 6 and 7 an unknown name, and 8
    // and 9 a malformed line: about 60, 20 and 20 percent.
    const unsigned kind = random() % 10;
    if (kind < 6) {
      const ConfigVariable& variable = file.table[random() % file.table.size()];
      text += std::string(variable.name) + "   " + ValueFor(variable.type, random);
    } else if (kind < 8) {
      text += "unknown_setting_" + std::to_string(random() % 500) + " " + std::to_string(random());
    } else {
      switch (random() % 6) {
        case 0:
          break;
        case 1:
          text += " \t  ";
          break;
        case 2:
          text += file.table[random() % file.table.size()].name;
          break;
        case 3:
          text += std::string(file.table[random() % file.table.size()].name) + " \"open";
          break;
        case 4:
          text += std::string(file.table[random() % file.table.size()].name) + " " +
                  std::string(300, 'x');
          break;
        default:
          text += "\x01\xff\x7f=\"\" 12 34";
          break;
      }
    }
    text += '\n';
  }
  return text;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* stream = std::fopen(path.c_str(), "wb");
  // A short write ends the benchmark, since a truncated input would make the timings meaningless.
  if (stream == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  std::fclose(stream);
}

// Returns an empty string when the file cannot be opened; ToolRound then sees a mismatch if bytes
// were expected.
std::string ReadBytes(const std::string& path) {
  std::string bytes;
  if (std::FILE* stream = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
      bytes.append(buffer, got);
    }
    std::fclose(stream);
  }
  return bytes;
}

// The floor: every line of a file read with fgets, then the given bytes written back.
size_t StdioRoundTrip(const std::string& path, const std::string& out) {
  size_t seen = 0;
  if (std::FILE* stream = std::fopen(path.c_str(), "r")) {
    char line[1024];
    while (std::fgets(line, sizeof line, stream) != nullptr) {
      // An empty line still holds its newline and so counts. A line too long for the buffer would
      // count once per piece.
      seen += line[0] != '\0' ? 1 : 0;
    }
    std::fclose(stream);
  }
  if (std::FILE* stream = std::fopen(path.c_str(), "w")) {
    std::fputs(out.c_str(), stream);
    std::fclose(stream);
  }
  return seen;
}

struct Files {
  std::string main_path;
  std::string extra_path;
  std::string main_in, extra_in;    // what each round starts from
  std::string main_out, extra_out;  // what the tool saves from it
};

// Both the tool and the floor overwrite the files they read, so this must run before each timed
// pass.
void PutInputs(const Files& files) {
  WriteBytes(files.main_path, files.main_in);
  WriteBytes(files.extra_path, files.extra_in);
}

double ToolRound(const Files& files) {
  PutInputs(files);
  // The clock covers only the load and save; restoring the inputs before it and comparing the
  // outputs after it stay outside.
  const int64_t start = NowNs();
  CFG_Load();
  CFG_Save();
  const double us = static_cast<double>(NowNs() - start) / 1e3;
  // The comparison also shows that values left in memory by earlier rounds do not change what is
  // saved.
  if (ReadBytes(files.main_path) != files.main_out ||
      ReadBytes(files.extra_path) != files.extra_out) {
    std::fprintf(stderr, "a round saved other bytes than the first\n");
    std::exit(1);
  }
  return us;
}

double FloorRound(const Files& files, size_t* lines) {
  PutInputs(files);
  // Starts from freshly written inputs, as ToolRound does, and writes back the tool's own output,
  // so both sides read and write the same amount of data.
  const int64_t start = NowNs();
  *lines = StdioRoundTrip(files.main_path, files.main_out) +
           StdioRoundTrip(files.extra_path, files.extra_out);
  return static_cast<double>(NowNs() - start) / 1e3;
}

// The start-up's own game choice and variable binding, without the main menu.
void BindVariables(const Files& files) {
  // Static because argv points into these strings, and the pointers handed to ARG_SetList then
  // outlive this call.
  static std::vector<std::string> words = {"quince-setup",  "-game",         "murk",
                                           "-config",       files.main_path, "-extraconfig",
                                           files.extra_path};
  static std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  ARG_SetList(static_cast<int>(argv.size()), argv.data());
  SETUP_InstallGameChooser();
  SETUP_SelectGame([] {
    SETUP_SetTitle();
    CFG_SetConfigDir();
    SETUP_BindAllVariables();
    MULTI_SetDefaults();
  });
}

}  // namespace

void ConfigBench(const std::string& dir, int rounds) {
  Files files;
  files.main_path = dir + "/bench-main.cfg";
  files.extra_path = dir + "/bench-extra.cfg";
  BindVariables(files);
  files.main_in = MakeFile(CFG_MainFile(), 1);
  files.extra_in = MakeFile(CFG_ExtraFile(), 2);

  std::vector<double> tool_us, floor_us, ratios;
  size_t lines = 0;
  {
    // The inner scope ends before the first Figure; with this object still alive the figures would
    // be lost.
    QuietStdout quiet;  // the load's progress lines
    PutInputs(files);
    CFG_Load();
    CFG_Save();
    files.main_out = ReadBytes(files.main_path);
    files.extra_out = ReadBytes(files.extra_path);
    for (int round = 0; round < rounds; ++round) {
      tool_us.push_back(ToolRound(files));
      floor_us.push_back(FloorRound(files, &lines));
      // One ratio per round, so a slow spell that hits both halves cancels: 300 against 100 us and
      // 600 against 200 us both give 3.
      ratios.push_back(tool_us.back() / floor_us.back());
    }
  }
  Figure("config_lines_read", static_cast<double>(lines));
  Figure("config_bytes_read", static_cast<double>(files.main_in.size() + files.extra_in.size()));
  Figure("config_bytes_written",
         static_cast<double>(files.main_out.size() + files.extra_out.size()));
  Figure("config_tool_us", Median(tool_us));
  Figure("config_floor_us", Median(floor_us));
  Figure("config_ratio", Median(ratios));
}

}  // namespace bench
