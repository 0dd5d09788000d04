// The short usage printed by "-help" and "--help".
#include "usage.h"

#include <algorithm>
#include <cctype>

#include "args.h"

namespace {

// Where SDL puts the per-user directory and where the tool looks for installed data differ by
// system; everything else reads the same everywhere.
#ifdef _WIN32
#define QUINCE_LIST_SEPARATORS "';'"
// Stands between two entries of the file list in kUsage, so it brings its own indentation and line
// end.
#define QUINCE_MUSIC_PACKS "  %APPDATA%\\quince-murk\\music-packs\\     music packs\n"
// Only part of a sentence: kUsage breaks the line just before it and adds the full stop after it.
#define QUINCE_DATA_PLACES "the games' install directories named in the registry"
// Follows each of the four game names directly, so the first one reads "quince-murk.exe" here.
#define QUINCE_GAME_SUFFIX ".exe"
#else
// On Windows a colon is part of a drive letter, as in C:\, so there the semicolon alone is listed.
#define QUINCE_LIST_SEPARATORS "';' or ':'"
#define QUINCE_MUSIC_PACKS                                   \
  "  ~/.local/share/quince-murk/music-packs/  music packs\n" \
  "                       (under $XDG_DATA_HOME when it is set)\n"
#define QUINCE_DATA_PLACES "games/murk and games/quince-murk in the XDG data directories"
#define QUINCE_GAME_SUFFIX ""
#endif

// The name of the tool when the system gives it none.
constexpr std::string_view kDefaultName = "quince-setup";

// At most 79 columns a line, so that it reads in any terminal; the manual page says the same at
// length.
constexpr std::string_view kUsageLine = " [OPTION]... [DATA FILE]...\n";
// The compiler joins neighbouring string literals into one, so the differences between systems are
// settled at build time. For this to work each QUINCE_ macro used below has to expand to a string
// literal; a variable or a function call would not compile here.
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
    "  -response FILE, @FILE  read more arguments from FILE\n"
    "  -version, --version  print the version and exit\n"
    "  -help, --help        print this help and exit\n"
    "Data files given by absolute path alone become -iwad, -merge and -deh options.\n"
    "\"Save parameters and launch\" hands the whole command line on to the game.\n"
    "\n"
    "Environment:\n"
    "  MURKWADDIR           a directory (or a data file) searched for game data\n"
    "  MURKWADPATH          more directories to search, separated by " QUINCE_LIST_SEPARATORS
    "\n"
    "  TEXTSCREEN_FONT      font: small, normal, large or normal-highdpi\n"
    "  SDL_VIDEODRIVER      SDL video driver; wins over the stored video_driver\n"
    "  TEMP                 directory of the files handed to the game (default .)\n"
    "  QUINCE_MASTER_SERVER HOST:PORT of the Internet master server\n"
    "\n"
    "Files:\n"
    "  default.cfg, quince-murk.cfg      Murk's main and extra configuration, in\n"
    "                                    the working directory; likewise\n"
    "  veyloth.cfg, quince-veyloth.cfg   for Veyloth,\n"
    "  ulvar.cfg, quince-ulvar.cfg       Ulvar\n"
    "  torvin.cfg, quince-torvin.cfg     and Torvin\n"
    "  $TEMP/porcelai.rsp                the game's arguments while it runs\n"
    "  $TEMP/tmp.cfg, $TEMP/extratmp.cfg the settings under test while it runs\n" QUINCE_MUSIC_PACKS
    "Game data files (murk.wad, veyloth.wad, ...) are searched in the working\n"
    "directory, the program's directory, MURKWADDIR, MURKWADPATH and\n" QUINCE_DATA_PLACES
    ".\n"
    "The game (quince-murk" QUINCE_GAME_SUFFIX ", quince-veyloth" QUINCE_GAME_SUFFIX
    ", quince-ulvar" QUINCE_GAME_SUFFIX ", quince-torvin" QUINCE_GAME_SUFFIX
    ")\n"
    "is started from the program's own directory.\n"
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

// kUsageLine begins with a space and ends the line the name stands on, giving "Usage: quince-setup
// [OPTION]... [DATA FILE]...". Nothing is printed here; the caller gets the text.
std::string USAGE_Text() {
  std::string text = "Usage: ";
  text += USAGE_ProgramName();
  text += kUsageLine;
  text += kUsage;
  return text;
}
