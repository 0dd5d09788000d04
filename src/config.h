// Configuration store: the variable tables of the main and extra files, binding to program
// storage, reading and writing both files, and the configuration, save-game and music-pack
// directories.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// How a variable's value is read and written. The numbers are fixed.
enum ConfigVarType {
  CVT_INT = 0,      // signed 32-bit, written "%i"
  CVT_INT_HEX = 1,  // 32-bit, written "0x%x"
  CVT_STRING = 2,   // text, written in double quotes
  CVT_FLOAT = 3,    // single precision, written "%f"
  CVT_KEY = 4,      // key code, written as its PC keyboard scan code
};

// Program storage a variable is bound to: none, an integer (CVT_INT, CVT_INT_HEX, CVT_KEY), a
// float (CVT_FLOAT) or a text that may be absent (CVT_STRING; "no text" is not "empty text").
using ConfigLocation =
    std::variant<std::monostate, std::int32_t*, float*, std::optional<std::string>*>;

// One entry of a file's table.
struct ConfigVariable {
  const char* name;         // the key as written in the file
  ConfigLocation location;  // none until bound
  ConfigVarType type;
  std::int32_t scan_code_read = 0;  // CVT_KEY: scan code last read from the file, 0 for none
  std::int32_t key_read = 0;        // CVT_KEY: the key code that scan code gave
  bool bound = false;               // only bound variables are read and written
};

// One configuration file: its table in the order of the written lines, and its path.
struct ConfigFile {
  std::vector<ConfigVariable> table;
  std::size_t count = 0;
  std::string path;  // set by CFG_Load
};

// Number of entries in each table.
inline constexpr std::size_t CFG_MAIN_COUNT = 84;
inline constexpr std::size_t CFG_EXTRA_COUNT = 203;

// The variable of that name, searched in the main table, then the extra table (letter case
// matters). Fatal "Unknown configuration variable: '%s'" when it is in neither.
ConfigVariable* CFG_FindVariable(const char* name);

// Bind a variable to storage (binding again replaces the storage). CFG_BindInt serves integer
// and key variables. Binding storage of a kind that cannot hold the variable's type is fatal.
void CFG_BindInt(const char* name, std::int32_t* location);
void CFG_BindFloat(const char* name, float* location);
void CFG_BindString(const char* name, std::optional<std::string>* location);

// Stores `text` in a bound variable exactly as reading it from a file would. Returns 1, or 0
// when the variable is not bound. A name in neither table is fatal.
int CFG_SetValue(const char* name, const char* text);

// The current text of a bound CVT_STRING variable; none otherwise (also when the bound storage
// holds no text). A name in neither table is fatal.
std::optional<std::string> CFG_GetString(const char* name);

// Configuration directory: a prefix joined directly in front of the file names ("" = the
// working directory).
const std::string& CFG_ConfigDir();
// Resets the configuration directory to its default, "", and asks for it to be created.
void CFG_SetConfigDir();

// Default names of the main and extra files (chosen with the game).
void CFG_SetFileNames(const std::string& main_name, const std::string& extra_name);

// A configuration file that could not be written whole, with the system's reason.
struct CfgSaveFailure {
  std::string path;
  std::string reason;
};

// Binds "autoload_path", chooses both paths ("-config", "-extraconfig" or the configuration
// directory and the default names) and reads the main file, then the extra file.
void CFG_Load();
// Writes the main file, then the extra file, to their current paths. A file that cannot be
// written is left as it was and nothing is printed; the result names each file that was not
// written whole (empty when both were), for the caller to tell the user.
std::vector<CfgSaveFailure> CFG_Save();
// Writes both files to the given paths, as CFG_Save; later saves use the previous paths again.
std::vector<CfgSaveFailure> CFG_SaveAs(const std::string& main_path, const std::string& extra_path);
// Writes both files' content into streams the caller opened (files created exclusively in a
// shared directory, which must not be reopened by name); false when a write failed. The caller
// flushes and closes the streams.
bool CFG_SaveToStreams(std::FILE* main_stream, std::FILE* extra_stream);

// The save-game directory for the data file `data_file_name` ("-savedir", "-cdrom" or below the
// configuration directory); "" when saves go to the working directory.
std::string CFG_SaveGameDir(const std::string& data_file_name);

// When no music-pack directory is configured, creates one under the per-user preference
// directory, stores it in "music_pack_path" and writes its README.txt.
void CFG_PrepareMusicPackDir();

// Base address of the help pages, ending in a slash: the one built in, or, when none was (the
// Windows build), a file: address of the "help" folder beside the program. Each window's help
// page is this followed by its page name.
std::string CFG_HelpBase();

// The address F1 opens for the help page named `page`: the base and the name, and ".html" after
// it when the base names installed files (file:).
std::string CFG_HelpPageAddress(std::string_view page);

// Read-only views of both files (table, paths), for the windows and for tests.
const ConfigFile& CFG_MainFile();
const ConfigFile& CFG_ExtraFile();
