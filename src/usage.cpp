// The short usage printed by "-help" and "--help".
#include "usage.h"

#include <algorithm>
#include <cctype>

#include "args.h"
#include "platform/system_policy.h"

namespace {

// The name of the tool when the system gives it none.
constexpr std::string_view kDefaultName = "quince-setup";

// At most 79 columns a line, so that it reads in any terminal; the manual page says the same at
// length.
constexpr std::string_view kUsageLine = " [OPTION]... [DATA FILE]...\n";
constexpr std::string_view kUsage =
    "Sets up Murk, Veyloth, Ulvar and Torvin for the Quince Murk engine. Started as\n"
    "quince-murk-setup, quince-veyloth-setup, quince-ulvar-setup or\n"
    "quince-torvin-setup, it configures that game without asking.\n"
    "\n"
    "Options (names in any letter case):\n"
    "  -game GAME           configure GAME: murk, veyloth, ulvar or torvin\n"
    "  -config FILE         main configuration file instead of the game's own\n"
    "  -extraconfig FILE    extra configuration file instead of the game's own\n"
    "  -savedir DIR         save-game directory (made for Ulvar when missing)\n"
    "  -cdrom               keep save games in the configuration directory\n"
    "  -port NUMBER         UDP port of network games (default 2342)\n"
    "  -nogui               report a fatal error on standard error only\n"
    "  -response FILE       read more arguments from FILE; @FILE does the same\n"
    "  -version, --version  print the version and exit\n"
    "  -help, --help        print this help and exit\n"
    "Data files given by absolute path alone become -iwad, -merge and -deh options.\n"
    "\"Save parameters and launch\" hands the whole command line on to the game.\n"
    "\n"
    "Environment:\n"
    "  MURKWADDIR           a directory (or a data file) searched for game data\n"
    "  MURKWADPATH          more directories to search, separated "
    "by " PLATFORM_USAGE_LIST_SEPARATORS
    "\n"
    "  TEXTSCREEN_FONT      font: small, normal, large or normal-highdpi\n"
    "  SDL_VIDEODRIVER      SDL video driver; wins over the stored video_driver\n"
    "  " PLATFORM_USAGE_TEMP_VARIABLES
    "directory of the files handed to the game (default .)\n"
    "  QUINCE_MASTER_SERVER HOST:PORT of the Internet master server\n"
    "\n"
    "Files:\n";

// The files' lines: a name, and what it is in the column after the longest names; a longer name
// has its line to itself and the text goes under it.
struct FileLine {
  std::string_view name;
  std::string_view what;
};
constexpr FileLine kFiles[] = {
    {"default.cfg, quince-murk.cfg", "Murk's main and extra configuration, in"},
    {"", "the working directory; likewise"},
    {"veyloth.cfg, quince-veyloth.cfg", "for Veyloth,"},
    {"ulvar.cfg, quince-ulvar.cfg", "Ulvar"},
    {"torvin.cfg, quince-torvin.cfg", "and Torvin"},
    {PLATFORM_USAGE_TEMP_DIR "porcelai.rsp", "the game's arguments while it runs"},
    {PLATFORM_USAGE_TEMP_DIR "tmp.cfg, " PLATFORM_USAGE_TEMP_DIR "extratmp.cfg",
     "the settings under test while it runs"},
    {PLATFORM_USAGE_MUSIC_PACKS, PLATFORM_USAGE_MUSIC_PACKS_NOTE},
};
constexpr std::size_t kFileIndent = 2;
constexpr std::size_t kFileColumn = 36;

constexpr std::string_view kUsageEnd =
    "Game data files (murk.wad, veyloth.wad, ...) are searched in the working\n"
    "directory, the program's directory, MURKWADDIR, MURKWADPATH and\n" PLATFORM_USAGE_DATA_PLACES
    ".\n"
    "The game (quince-murk" PLATFORM_EXECUTABLE_SUFFIX ", quince-veyloth" PLATFORM_EXECUTABLE_SUFFIX
    ", quince-ulvar" PLATFORM_EXECUTABLE_SUFFIX ",\nquince-torvin" PLATFORM_EXECUTABLE_SUFFIX
    ") is started from the program's own directory.\n"
    "\n"
    "Exit status: 0 on success, 1 when a response file is missing, 255 (-1) on a\n"
    "fatal error or when the window cannot be opened.\n";

}  // namespace

// Both spellings need a lookup of their own, because an argument has to match as a whole:
// searching for "-help" does not find "--help".
bool USAGE_Requested() {
  return ARG_Present("-help") || ARG_Present("--help");
}

// Works on a copy of the name from the argument list and cuts it in place.
// "quince-ulvar-setup.EXE" has 22 characters, so the suffix starts at 18 and the name is cut to
// its first 18.
std::string USAGE_ProgramName() {
  std::string name = ARG_ProgramName();
  constexpr std::string_view kSuffix = ".exe";
  // Strictly longer, so that the subtraction cannot wrap around and a file called just ".exe"
  // keeps its name.
  if (name.size() > kSuffix.size()) {
    const auto suffix = name.size() - kSuffix.size();
    // kSuffix is lower case already, so only the character from the name is lowered. The cast
    // matters because std::tolower is undefined for negative values, which a plain char can hold.
    const bool exe =
        std::equal(kSuffix.begin(), kSuffix.end(), name.begin() + suffix,
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
    if (exe) {
      name.resize(suffix);
    }
  }
  // The name is empty when the argument list is, or when the program path ends in a separator.
  return name.empty() ? std::string(kDefaultName) : name;
}

std::string USAGE_Text() {
  std::string text = "Usage: ";
  text += USAGE_ProgramName();
  text += kUsageLine;
  text += kUsage;
  for (const FileLine& line : kFiles) {
    std::string name(kFileIndent, ' ');
    name += line.name;
    if (name.size() >= kFileColumn) {
      text += name + "\n";
      name.clear();
    }
    name.resize(kFileColumn, ' ');
    text += name;
    text += line.what;
    text += '\n';
  }
  text += kUsageEnd;
  return text;
}
