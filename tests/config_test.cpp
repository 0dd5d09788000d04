// Tests of the configuration store: file format, key scan codes, shared storage, safe saving,
// paths and the save-game and music-pack directories.
#include "config.h"
#include "config_seam.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "args.h"
#include "keycodes.h"
#include "platform/platform.h"
#include "state_reset.h"
#include "support/captured_output.h"

namespace {

namespace fs = std::filesystem;

std::string DataPath(const std::string& name) {
  // The data directory beside this source file when the environment does not name one.
  const char* root = std::getenv("QUINCE_TEST_DATA");
  // The environment variable wins even when it holds an unusable path. Otherwise the path comes
  // from __FILE__, which is whatever path the compiler was given, so a relative one works only
  // from the directory the build used.
  const fs::path data =
      root != nullptr ? fs::path(root) : fs::path(__FILE__).parent_path() / "data";
  return (data / "config" / name).string();
}

// A file that can't be opened gives an empty string, the same as an empty file. A test that
// expects "" and needs the file to exist has to check that separately, as the SaveAs test does.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream closes when the function returns, so the bytes are in the file before a following
// Load opens it.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Sorted because directory_iterator gives no fixed order. Comparing the whole list also catches a
// temporary file that a save left behind.
std::vector<std::string> DirectoryEntries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A line of the written format: name, blank, blanks up to column 30, value.
std::string Line(const std::string& name, const std::string& value) {
  // The blank is added before the padding, so a name of 30 characters or more still has one blank
  // before its value. "fullscreen" gives 11 characters, which grow to 30, and its value starts in
  // column 31.
  std::string line = name + " ";
  if (line.size() < 30) {
    line.resize(30, ' ');
  }
  return line + value + "\n";
}

// Saves with every file limited to `bytes` (writes past it fail instead of raising a signal),
// then ends the process.
void SaveUnderFileSizeLimit(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
  // The system's reason for the cut-off write reaches the caller.
  for (const CfgSaveFailure& failure : CFG_Save()) {
    std::fprintf(stderr, "%s: %s\n", failure.path.c_str(), failure.reason.c_str());
  }
  std::exit(0);
}

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    STATE_ResetAll();
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("quince_config_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    main_ = dir_ / "main.cfg";
    extra_ = dir_ / "extra.cfg";
  }

  void TearDown() override {
    STATE_ResetAll();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // The argument list points into these texts for the whole test.
  void SetArgs(std::vector<std::string> words) {
    // The words move into the member first and the program name goes in before any pointer is
    // taken, because the insertion moves the strings and would leave earlier c_str() pointers
    // dangling. SetArgs({"-nogui"}) gives the list "quince-setup", "-nogui".
    args_ = std::move(words);
    args_.insert(args_.begin(), "quince-setup");
    std::vector<const char*> list;
    for (const std::string& word : args_) {
      list.push_back(word.c_str());
    }
    ARG_SetList(std::move(list));
  }

  // Loads both files from the fixture's own paths; returns what the load printed.
  std::string Load() {
    // This replaces any arguments the test set before. A test that needs other options calls
    // SetArgs and then CFG_Load itself.
    SetArgs({"-nogui", "-config", main_.string(), "-extraconfig", extra_.string()});
    return PrintedBy([&] { CFG_Load(); });
  }

  fs::path dir_;
  // SetUp only names these two files and doesn't create them, so a test that writes neither loads
  // from missing files.
  fs::path main_;
  fs::path extra_;
  std::vector<std::string> args_;
};

// Storage for every variable of both tables, bound by type.
struct AllStorage {
  // The three vectors run in parallel: slot i belongs to the i-th variable, main table first, and
  // only the vector of its type is used. They get their full size at once because the bindings
  // keep addresses of elements, so they must not be resized while bound.
  std::vector<std::int32_t> ints = std::vector<std::int32_t>(CFG_MAIN_COUNT + CFG_EXTRA_COUNT);
  std::vector<float> floats = std::vector<float>(CFG_MAIN_COUNT + CFG_EXTRA_COUNT);
  std::vector<std::optional<std::string>> texts =
      std::vector<std::optional<std::string>>(CFG_MAIN_COUNT + CFG_EXTRA_COUNT);

  void BindAll() {
    std::vector<std::pair<const char*, ConfigVarType>> entries;
    // Main before extra, so an index below CFG_MAIN_COUNT is a main variable and the rest are
    // extra ones.
    for (const ConfigFile* file : {&CFG_MainFile(), &CFG_ExtraFile()}) {
      for (const ConfigVariable& variable : file->table) {
        entries.emplace_back(variable.name, variable.type);
      }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto [name, type] = entries[i];
      if (type == CVT_STRING) {
        CFG_BindString(name, &texts[i]);
      } else if (type == CVT_FLOAT) {
        CFG_BindFloat(name, &floats[i]);
      } else {
        // Key codes and hexadecimal integers are bound here too, since they share int32 storage
        // with plain integers and differ only in how they are read and written.
        CFG_BindInt(name, &ints[i]);
      }
    }
  }
};

TEST_F(ConfigTest, TablesStartUnbound) {
  // The first and last names pin the ends of both tables. Table order matters because it is the
  // order in which a save writes the lines.
  EXPECT_EQ(CFG_MainFile().count, CFG_MAIN_COUNT);
  EXPECT_STREQ(CFG_MainFile().table.front().name, "mouse_sensitivity");
  EXPECT_STREQ(CFG_MainFile().table.back().name, "comport");
  EXPECT_STREQ(CFG_ExtraFile().table.front().name, "video_driver");
  EXPECT_STREQ(CFG_ExtraFile().table.back().name, "quince_widescreen");
  for (const ConfigFile* file : {&CFG_MainFile(), &CFG_ExtraFile()}) {
    for (const ConfigVariable& variable : file->table) {
      EXPECT_FALSE(variable.bound) << variable.name;
      // Every key variable holds a key code; the one outsider is the never-bound
      // mouse_y_invert.
      const std::string name = variable.name;
      // Comparing the two conditions for equality fails both ways: for a key_ variable of another
      // type, and for a key type under any other name.
      EXPECT_EQ(variable.type == CVT_KEY, name.starts_with("key_") || name == "mouse_y_invert")
          << name;
    }
  }
}

TEST_F(ConfigTest, TypesOfTheNonIntegerVariables) {
  struct Case {
    const char* name;
    ConfigVarType type;
  };
  const Case cases[] = {
      {"savedir", CVT_STRING},
      {"back_flat", CVT_STRING},
      {"nickname", CVT_STRING},
      {"chatmacro9", CVT_STRING},
      {"video_driver", CVT_STRING},
      {"window_position", CVT_STRING},
      {"mouse_acceleration_y", CVT_FLOAT},
      {"snd_musiccmd", CVT_STRING},
      {"snd_dmxoption", CVT_STRING},
      {"opl_io_port", CVT_INT_HEX},
      {"libsamplerate_scale", CVT_FLOAT},
      {"autoload_path", CVT_STRING},
      {"music_pack_path", CVT_STRING},
      {"timidity_cfg_path", CVT_STRING},
      {"gus_patch_path", CVT_STRING},
      {"player_name", CVT_STRING},
      {"mouse_acceleration", CVT_FLOAT},
      {"joystick_guid", CVT_STRING},
      {"mouse_y_invert", CVT_KEY},
      {"video_display", CVT_INT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CFG_FindVariable(c.name)->type, c.type) << c.name;
  }
}

// The addresses are compared, so the result must be the table's own entry and not an equal copy.
// "key_lookup" and "key_lookUp" differ only in the case of one letter and are separate variables
// at 23 and 39.
TEST_F(ConfigTest, FindSearchesMainThenExtraWithExactCase) {
  const ConfigFile& main = CFG_MainFile();
  const ConfigFile& extra = CFG_ExtraFile();
  EXPECT_EQ(CFG_FindVariable("key_lookup"), &main.table[23]);
  EXPECT_EQ(CFG_FindVariable("key_lookUp"), &main.table[39]);
  EXPECT_EQ(CFG_FindVariable("key_pause"), &extra.table[78]);
  EXPECT_EQ(CFG_FindVariable("quince_widescreen"), &extra.table[202]);
}

// EXPECT_EXIT runs the call in a child process, so the fatal exit doesn't end the test program,
// and it matches the message against the child's stderr. The trailing blank in "nickname " shows
// that names are compared whole, without trimming.
TEST_F(ConfigTest, UnknownNamesAreFatal) {
  SetArgs({"-nogui"});
  std::int32_t storage = 0;
  EXPECT_EXIT(CFG_BindInt("no_such_variable", &storage), ::testing::ExitedWithCode(255),
              "Unknown configuration variable: 'no_such_variable'");
  EXPECT_EXIT(CFG_SetValue("KEY_UP", "1"), ::testing::ExitedWithCode(255),
              "Unknown configuration variable: 'KEY_UP'");
  EXPECT_EXIT(CFG_GetString("nickname "), ::testing::ExitedWithCode(255),
              "Unknown configuration variable: 'nickname '");
}

// A known name isn't enough: the bind function must fit the variable's type. The message names the
// bind function that was called, which tells a maintainer where to look.
TEST_F(ConfigTest, StorageOfTheWrongKindIsFatal) {
  SetArgs({"-nogui"});
  std::int32_t number = 0;
  float real = 0;
  std::optional<std::string> text;
  EXPECT_EXIT(CFG_BindInt("savedir", &number), ::testing::ExitedWithCode(255),
              "CFG_BindInt: no suitable storage for configuration variable 'savedir'");
  EXPECT_EXIT(CFG_BindFloat("fullscreen", &real), ::testing::ExitedWithCode(255),
              "CFG_BindFloat: no suitable storage for configuration variable 'fullscreen'");
  EXPECT_EXIT(CFG_BindString("mouse_acceleration", &text), ::testing::ExitedWithCode(255),
              "CFG_BindString: no suitable storage for configuration variable "
              "'mouse_acceleration'");
}

TEST_F(ConfigTest, WritesEachTypeInItsExactFormat) {
  std::int32_t sensitivity = -5, key_right = KC_RIGHTARROW, comport = 1;
  // Backslashes are written as they are, without escaping, so the last one stands directly before
  // the closing quote in the file.
  std::optional<std::string> savedir = "c:\\saves\\";
  std::optional<std::string> driver = "windows", position;  // position holds no text
  // 0x388 must come out in hexadecimal because of the variable's type. The same number in a plain
  // integer variable would be written as 904.
  std::int32_t opl = 0x388, pixels = 16 * 1024 * 1024, button10 = -1;
  float acceleration = 2.0f, scale = 0.65f;
  std::int32_t menu_activate = KC_ESCAPE;
  CFG_BindInt("mouse_sensitivity", &sensitivity);
  CFG_BindInt("key_right", &key_right);
  CFG_BindString("savedir", &savedir);
  CFG_BindInt("comport", &comport);
  CFG_BindString("video_driver", &driver);
  CFG_BindString("window_position", &position);
  CFG_BindInt("max_scaling_buffer_pixels", &pixels);
  CFG_BindInt("opl_io_port", &opl);
  CFG_BindFloat("libsamplerate_scale", &scale);
  CFG_BindFloat("mouse_acceleration", &acceleration);
  CFG_BindInt("joystick_physical_button10", &button10);
  CFG_BindInt("key_menu_activate", &menu_activate);
  Load();  // neither file exists: nothing changes
  EXPECT_EQ(sensitivity, -5);
  CFG_Save();

  // Only bound variables of the main table appear here. The right arrow is written as scan code
  // 77, not as the key code the storage holds.
  EXPECT_EQ(ReadBytes(main_), Line("mouse_sensitivity", "-5") + Line("key_right", "77") +
                                  Line("savedir", "\"c:\\saves\\\"") + Line("comport", "1"));
  // autoload_path is written as an empty text although this test binds no storage for it. The
  // other tests that compare a whole extra file expect that line as well, at its place in the
  // table.
  EXPECT_EQ(ReadBytes(extra_),
            Line("video_driver", "\"windows\"") + Line("window_position", "\"\"") +
                Line("max_scaling_buffer_pixels", "16777216") + Line("opl_io_port", "0x388") +
                Line("libsamplerate_scale", "0.650000") + Line("autoload_path", "\"\"") +
                Line("mouse_acceleration", "2.000000") + Line("joystick_physical_button10", "-1") +
                Line("key_menu_activate", "1"));
  // Values start in column 31 after a short name.
  EXPECT_EQ(ReadBytes(main_).substr(0, 31), "mouse_sensitivity             -");
}

TEST_F(ConfigTest, KeyScanCodeRules) {
  struct Case {
    const char* line_value;  // scan code in the file
    std::int32_t key_read;   // key code after loading
    std::int32_t set_to;     // key code set before saving (-1: unchanged)
    const char* written;     // scan code written
  };
  const Case cases[] = {
      {"72", KC_UPARROW, -1, "72"},
      {"84", 0, -1, "84"},    // a scan code without a key code survives unchanged
      {"200", 0, -1, "200"},  // beyond the table: no key, but kept
      {"-3", 0, -1, "-3"},
      {"42", KC_SHIFT, -1, "54"},  // shift is always written as the right shift
      {"54", KC_SHIFT, -1, "54"},
      {"74", '-', -1, "74"},   // keypad minus read stays keypad minus
      {"74", '-', '=', "13"},  // changed: the first scan code of the new key
      {"12", '-', -1, "12"},
      {"84", 0, KC_UPARROW, "72"},
      {"200", 0, KC_NUMLOCK, "197"},  // no scan code gives Num Lock: the code itself
      {"0x1c", KC_ENTER, -1, "28"},   // read as hexadecimal; written in decimal
      {"garbage", KC_F1, -1, "59"},   // not a number: the key keeps its value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line_value) + " -> " + c.written);
    STATE_ResetAll();
    std::int32_t key = KC_F1;
    CFG_BindInt("key_fire", &key);
    WriteBytes(main_, std::string("key_fire ") + c.line_value + "\n");
    WriteBytes(extra_, "");
    Load();
    EXPECT_EQ(key, c.key_read);
    if (c.set_to != -1) {
      key = c.set_to;
    }
    CFG_Save();
    EXPECT_EQ(ReadBytes(main_), Line("key_fire", c.written));
  }
}

TEST_F(ConfigTest, NumLockIsWrittenAsItsCodeAndReadsBackAsNoKey) {
  std::int32_t key = KC_NUMLOCK;
  CFG_BindInt("key_pause", &key);
  Load();
  CFG_Save();
  EXPECT_EQ(ReadBytes(extra_), Line("autoload_path", "\"\"") + Line("key_pause", "197"));
  STATE_ResetAll();
  CFG_BindInt("key_pause", &key);
  Load();
  EXPECT_EQ(key, 0);
}

TEST_F(ConfigTest, IntegerValues) {
  struct Case {
    const char* value;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"0x320", 800},     {"010", 8},   {"-12", -12},      {"0X1F", 31}, {"12abc", 12},
      {"0xffffffff", -1}, {"\"7\"", 7}, {"+4", 4},         {"08", 0},    {"abc", 99},
      {"0x", 99},         {"-", 99},    {"4294967297", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    STATE_ResetAll();
    std::int32_t width = 99;
    CFG_BindInt("window_width", &width);
    WriteBytes(main_, "");
    WriteBytes(extra_, std::string("window_width ") + c.value + "\n");
    Load();
    EXPECT_EQ(width, c.expected);
  }
}

TEST_F(ConfigTest, FloatAndHexValues) {
  float acceleration = 1.5f;
  float scale = 0.5f;
  std::int32_t port = 0x388;
  CFG_BindFloat("mouse_acceleration", &acceleration);
  CFG_BindFloat("libsamplerate_scale", &scale);
  CFG_BindInt("opl_io_port", &port);
  WriteBytes(main_, "");
  WriteBytes(extra_, "mouse_acceleration 3.25\nlibsamplerate_scale fast\nopl_io_port 0x22A\n");
  Load();
  EXPECT_FLOAT_EQ(acceleration, 3.25f);
  EXPECT_FLOAT_EQ(scale, 0.5f);  // not a number: the default stays
  EXPECT_EQ(port, 0x22a);
  CFG_Save();
  // The value was read as 0x22A and is written with lower-case digits. The test looks for single
  // lines because the file also holds the other variables.
  EXPECT_NE(ReadBytes(extra_).find(Line("opl_io_port", "0x22a")), std::string::npos);
  EXPECT_NE(ReadBytes(extra_).find(Line("mouse_acceleration", "3.250000")), std::string::npos);
}

TEST_F(ConfigTest, Quoting) {
  struct Case {
    const char* in_file;
    std::optional<std::string> read;
    const char* written;
  };
  const Case cases[] = {
      {"\"-opl3\"", "-opl3", "\"-opl3\""},
      {"\"", "\"", "\"\"\""},  // one quote alone stays; writing adds the enclosing pair
      {"\"\"", "", "\"\""},
      {"-opl3", "-opl3", "\"-opl3\""},
      {"\"say \"hi\"\"", "say \"hi\"", "\"say \"hi\"\""},
      {"\"  padded  \"", "  padded  ", "\"  padded  \""},
      {"\"half", "\"half", "\"\"half\""},
      {"trailing blanks  ", "trailing blanks  ", "\"trailing blanks  \""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in_file);
    STATE_ResetAll();
    std::optional<std::string> option;
    CFG_BindString("snd_dmxoption", &option);
    WriteBytes(main_, "");
    WriteBytes(extra_, std::string("snd_dmxoption ") + c.in_file + "\n");
    Load();
    EXPECT_EQ(option, c.read);
    CFG_Save();
    const std::string bytes = ReadBytes(extra_);
    EXPECT_EQ(bytes.substr(0, bytes.find('\n') + 1), Line("snd_dmxoption", c.written));
    // What was written reads back as the same text.
    STATE_ResetAll();
    std::optional<std::string> again;
    CFG_BindString("snd_dmxoption", &again);
    Load();
    EXPECT_EQ(again, c.read);
  }
}

TEST_F(ConfigTest, LineBreaksInTextsCannotForgeLines) {
  std::optional<std::string> name = "x\nfullscreen 0\r";
  std::int32_t fullscreen = 1;
  CFG_BindString("player_name", &name);
  CFG_BindInt("fullscreen", &fullscreen);
  Load();
  CFG_Save();
  STATE_ResetAll();
  std::optional<std::string> name_again;
  CFG_BindString("player_name", &name_again);
  CFG_BindInt("fullscreen", &fullscreen);
  Load();
  EXPECT_EQ(fullscreen, 1);
  EXPECT_EQ(name_again, "x fullscreen 0 ");
}

// The carriage return has to go before the value is read. If it stayed, the text x11 would no
// longer end in its closing quote and would keep both quotes. The data also covers an empty line
// and extra blanks around a number.
TEST_F(ConfigTest, CrLfLinesReadLikeLfLines) {
  std::int32_t fullscreen = 1, width = 0;
  std::optional<std::string> driver;
  std::int32_t key = 0;
  CFG_BindInt("fullscreen", &fullscreen);
  CFG_BindInt("window_width", &width);
  CFG_BindString("video_driver", &driver);
  CFG_BindInt("key_pause", &key);
  WriteBytes(main_, "");
  WriteBytes(extra_,
             "fullscreen 0\r\nvideo_driver \"x11\"\r\n\r\nwindow_width  640 \r\n"
             "key_pause 69\r\n");
  Load();
  EXPECT_EQ(fullscreen, 0);
  EXPECT_EQ(driver, "x11");
  EXPECT_EQ(width, 640);
  EXPECT_EQ(key, KC_PAUSE);
  // Written back with the platform's own line ends.
  CFG_Save();
  EXPECT_EQ(ReadBytes(extra_).find('\r'), std::string::npos);
}

// An editor that marks UTF-8 puts three bytes before the first name; only there are they
// skipped, in both files.
TEST_F(ConfigTest, ByteOrderMarkBeforeTheFirstNameIsSkipped) {
  std::int32_t fullscreen = 1, width = 0;
  CFG_BindInt("fullscreen", &fullscreen);
  CFG_BindInt("screenblocks", &width);
  const std::string mark = "\xEF\xBB\xBF";
  WriteBytes(main_, mark + "screenblocks 7\r\n");
  WriteBytes(extra_, mark + "fullscreen 0\n");
  Load();
  EXPECT_EQ(width, 7);
  EXPECT_EQ(fullscreen, 0);
  // The mark is not written back.
  EXPECT_TRUE(CFG_Save().empty());
  EXPECT_EQ(ReadBytes(main_).find(mark), std::string::npos);

  // A mark anywhere else belongs to the name it is in, which then is no variable's.
  fullscreen = 1;
  WriteBytes(extra_, "\n" + mark + "fullscreen 0\n");
  WriteBytes(main_, mark + mark + "screenblocks 3\n");
  Load();
  EXPECT_EQ(fullscreen, 1);
  EXPECT_EQ(width, 7);
}

TEST_F(ConfigTest, OverLongValueKeepsWholeAndLeavesTheNextLineAlone) {
  // The value is 3 + 150 + 6 = 159 characters long. If reading stopped part-way, the rest would be
  // taken for another line or spoil the one that follows.
  const std::string path = "C:\\" + std::string(150, 'p') + "\\music";
  std::optional<std::string> music, timidity;
  CFG_BindString("music_pack_path", &music);
  CFG_BindString("timidity_cfg_path", &timidity);
  WriteBytes(main_, "");
  WriteBytes(extra_, "music_pack_path \"" + path + "\"\ntimidity_cfg_path \"t.cfg\"\n");
  Load();
  EXPECT_EQ(music, path);
  EXPECT_EQ(timidity, "t.cfg");
  CFG_Save();
  EXPECT_EQ(ReadBytes(extra_), Line("autoload_path", "\"\"") +
                                   Line("music_pack_path", "\"" + path + "\"") +
                                   Line("timidity_cfg_path", "\"t.cfg\""));
}

// A reader that skips line ends as blanks would take "fullscreen" as the value of window_width and
// lose the setting on the second line. Here the bare name changes nothing and width keeps its 5.
TEST_F(ConfigTest, ANameWithoutValueDoesNotTakeTheNextLine) {
  std::int32_t fullscreen = 1, width = 5;
  CFG_BindInt("fullscreen", &fullscreen);
  CFG_BindInt("window_width", &width);
  WriteBytes(main_, "");
  WriteBytes(extra_, "window_width\nfullscreen 0\n");
  Load();
  EXPECT_EQ(fullscreen, 0);
  EXPECT_EQ(width, 5);
}

TEST_F(ConfigTest, ALineOfOnlyANameIsSkipped) {
  struct Case {
    const char* line;  // the name alone, as the whole line
  };
  const Case cases[] = {
      {"video_driver"}, {"video_driver   "}, {"  video_driver\t"}, {"window_width"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    STATE_ResetAll();
    std::optional<std::string> driver = "x11";
    std::int32_t width = 5, fullscreen = 1;
    CFG_BindString("video_driver", &driver);
    CFG_BindInt("window_width", &width);
    CFG_BindInt("fullscreen", &fullscreen);
    WriteBytes(main_, "");
    WriteBytes(extra_, std::string(c.line) + "\nfullscreen 0\n");
    Load();
    EXPECT_EQ(driver, "x11");
    EXPECT_EQ(width, 5);
    EXPECT_EQ(fullscreen, 0);
  }
}

TEST_F(ConfigTest, TheLastLineWithoutALineEndIsRead) {
  struct Case {
    const char* text;
    std::int32_t width;
  };
  const Case cases[] = {
      {"fullscreen 0", 5}, {"window_width 9\nfullscreen 0", 9}, {"\r\nfullscreen 0", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    STATE_ResetAll();
    std::int32_t fullscreen = 1, width = 5;
    CFG_BindInt("fullscreen", &fullscreen);
    CFG_BindInt("window_width", &width);
    WriteBytes(main_, "");
    WriteBytes(extra_, c.text);
    Load();
    EXPECT_EQ(fullscreen, 0);
    EXPECT_EQ(width, c.width);
  }
}

// An unknown name is fatal when code passes it to the store but harmless in a file. A save builds
// the file from the bound variables instead of editing the old one, so lines that weren't read are
// gone afterwards, including savedir, which is a known name without storage.
TEST_F(ConfigTest, UnknownUnboundAndForeignLinesAreIgnoredAndDropped) {
  std::int32_t fullscreen = 1, sensitivity = 5;
  CFG_BindInt("fullscreen", &fullscreen);
  CFG_BindInt("mouse_sensitivity", &sensitivity);
  WriteBytes(main_,
             "bogus_key 3\nmouse_sensitivity 9\nfullscreen 0\nsavedir \"x\"\n"
             "video_display 2\n");
  WriteBytes(extra_, "video_display 2\nmouse_y_invert 1\nmouse_sensitivity 1\nFullscreen 0\n");
  Load();
  EXPECT_EQ(sensitivity, 9);  // a main-file name in the extra file is not read
  EXPECT_EQ(fullscreen, 1);   // neither an extra-file name in the main file, nor wrong case
  CFG_Save();
  EXPECT_EQ(ReadBytes(main_), Line("mouse_sensitivity", "9"));
  EXPECT_EQ(ReadBytes(extra_), Line("fullscreen", "1") + Line("autoload_path", "\"\""));
}

TEST_F(ConfigTest, SharedStorageFollowsFileOrderAndWritesBoth) {
  std::int32_t look_up = 0;
  CFG_BindInt("key_lookup", &look_up);
  CFG_BindInt("key_lookUp", &look_up);
  // key_lookUp comes later in the table; the file's line order decides, not the table's.
  WriteBytes(main_, "key_lookUp 81\nkey_lookup 73\n");
  WriteBytes(extra_, "");
  // Line order gives 81 (page down) first and then 73 (page up), so page up stays in the shared
  // storage.
  Load();
  EXPECT_EQ(look_up, KC_PGUP);
  CFG_Save();
  // The line for key_lookUp held 81, but its storage no longer has the key that 81 stands for. The
  // remembered code is therefore dropped and 73 is written under both names.
  EXPECT_EQ(ReadBytes(main_), Line("key_lookup", "73") + Line("key_lookUp", "73"));

  WriteBytes(main_, "key_lookup 73\nkey_lookUp 81\n");
  // The bindings stay in place without a reset, so a second load overwrites the same storage and
  // the codes remembered from the first one.
  Load();
  EXPECT_EQ(look_up, KC_PGDN);
  CFG_Save();
  EXPECT_EQ(ReadBytes(main_), Line("key_lookup", "81") + Line("key_lookUp", "81"));

  // One change reaches both names.
  look_up = 'x';
  CFG_Save();
  EXPECT_EQ(ReadBytes(main_), Line("key_lookup", "45") + Line("key_lookUp", "45"));
}

// The data files must already be in the exact written form for this to hold. A shift key stored as
// 42, for example, would come back as 54, and a number with a hexadecimal prefix in a plain
// integer variable would come back in decimal.
TEST_F(ConfigTest, EveryVariableSurvivesLoadAndSaveByteForByte) {
  fs::copy_file(DataPath("all_main.cfg"), main_);
  fs::copy_file(DataPath("all_extra.cfg"), extra_);
  AllStorage storage;
  storage.BindAll();
  Load();
  CFG_Save();
  EXPECT_EQ(ReadBytes(main_), ReadBytes(DataPath("all_main.cfg")));
  EXPECT_EQ(ReadBytes(extra_), ReadBytes(DataPath("all_extra.cfg")));
  EXPECT_EQ(DirectoryEntries(dir_), (std::vector<std::string>{"extra.cfg", "main.cfg"}));
}

TEST_F(ConfigTest, LoadChoosesPathsAndPrintsThem) {
  // The file names are used only when no option gives a path. The directory is passed with its
  // slash at the end, and the expected path is the two texts joined.
  CFG_SetFileNames("default.cfg", "quince-murk.cfg");
  CFG_SetConfigDirForTests(dir_.string() + "/");
  SetArgs({"-nogui"});
  const std::string defaults_output = PrintedBy([&] { CFG_Load(); });
  EXPECT_EQ(CFG_MainFile().path, dir_.string() + "/default.cfg");
  EXPECT_EQ(CFG_ExtraFile().path, dir_.string() + "/quince-murk.cfg");
  EXPECT_EQ(defaults_output, "saving config in " + dir_.string() + "/default.cfg\n");

  // The options win over the directory and names set above, which stay in force for later loads. A
  // path given by option adds a line of its own to the output, while the default extra file is not
  // mentioned.
  EXPECT_EQ(Load(), "\tdefault file: " + main_.string() + "\nsaving config in " + main_.string() +
                        "\n        extra configuration file: " + extra_.string() + "\n");
  EXPECT_EQ(CFG_MainFile().path, main_.string());
  EXPECT_EQ(CFG_ExtraFile().path, extra_.string());

  // An option without its value is not an option.
  SetArgs({"-nogui", "-config"});
  Quietly([&] { CFG_Load(); });
  // The default path is back, so the paths are chosen anew at each load and nothing is left of the
  // earlier options.
  EXPECT_EQ(CFG_MainFile().path, dir_.string() + "/default.cfg");
}

TEST_F(ConfigTest, SaveAsWritesElsewhereAndKeepsThePaths) {
  std::int32_t fullscreen = 1;
  CFG_BindInt("fullscreen", &fullscreen);
  Load();
  CFG_SaveAs((dir_ / "t1.cfg").string(), (dir_ / "t2.cfg").string());
  EXPECT_EQ(ReadBytes(dir_ / "t2.cfg"), Line("fullscreen", "1") + Line("autoload_path", "\"\""));
  // No main variable is bound, so the file is created empty. Existence is checked first because
  // ReadBytes also returns "" for a missing file.
  EXPECT_TRUE(fs::exists(dir_ / "t1.cfg"));
  EXPECT_EQ(ReadBytes(dir_ / "t1.cfg"), "");
  EXPECT_FALSE(fs::exists(extra_));
  fullscreen = 0;
  CFG_Save();
  EXPECT_EQ(ReadBytes(extra_), Line("fullscreen", "0") + Line("autoload_path", "\"\""));
  EXPECT_EQ(CFG_ExtraFile().path, extra_.string());
}

// SetValue returns 1 when the value was stored and 0 when the variable has no storage. GetString
// gives no text for three different reasons (not bound, bound but without text, not a text
// variable), and the caller can't tell them apart.
TEST_F(ConfigTest, SetValueAndGetString) {
  std::optional<std::string> driver;
  std::int32_t key = 0;
  CFG_BindString("video_driver", &driver);
  CFG_BindInt("key_pause", &key);
  EXPECT_EQ(CFG_SetValue("fullscreen", "1"), 0);  // not bound
  EXPECT_EQ(CFG_GetString("fullscreen"), std::nullopt);
  EXPECT_EQ(CFG_GetString("video_driver"), std::nullopt);  // bound, but no text
  // The value goes through the same reading as a line of a file, so the enclosing quotes and the
  // carriage return are dropped.
  EXPECT_EQ(CFG_SetValue("video_driver", "\"x11\"\r"), 1);
  EXPECT_EQ(driver, "x11");
  EXPECT_EQ(CFG_GetString("video_driver"), "x11");
  EXPECT_EQ(CFG_GetString("key_pause"), std::nullopt);  // not a text variable
  EXPECT_EQ(CFG_SetValue("key_pause", "72"), 1);        // a scan code, as in a file
  EXPECT_EQ(key, KC_UPARROW);
  EXPECT_EQ(CFG_GetString("window_position"), std::nullopt);  // not bound
}

// A variable has one storage at a time. The second bind takes the place of the first, and the old
// variable is no longer written.
TEST_F(ConfigTest, RebindingReplacesTheStorage) {
  std::int32_t first = 1, second = 2;
  CFG_BindInt("fullscreen", &first);
  CFG_BindInt("fullscreen", &second);
  CFG_SetValue("fullscreen", "7");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 7);
}

TEST_F(ConfigTest, SymlinkedFileStaysALink) {
  fs::create_directories(dir_ / "real");
  WriteBytes(dir_ / "real" / "extra.cfg", "fullscreen 0\n");
  // A relative link target is resolved from the directory of the link, so this leads to
  // dir_/real/extra.cfg.
  fs::create_symlink("real/extra.cfg", extra_);
  std::int32_t fullscreen = 1;
  CFG_BindInt("fullscreen", &fullscreen);
  Load();
  EXPECT_EQ(fullscreen, 0);
  fullscreen = 1;
  CFG_Save();
  // Renaming a finished file over the link's own path would replace the link with a plain file and
  // leave the real one outdated. The save has to work on the link's target.
  EXPECT_TRUE(fs::is_symlink(extra_));
  EXPECT_EQ(ReadBytes(dir_ / "real" / "extra.cfg"),
            Line("fullscreen", "1") + Line("autoload_path", "\"\""));
  // The real directory is checked because that is where a temporary file for the target could be
  // left.
  EXPECT_EQ(DirectoryEntries(dir_ / "real"), std::vector<std::string>{"extra.cfg"});
}

// A newly created file gets its permissions from the umask, often 0644. The 0640 used here differs
// from that, so the test notices when a replacement file doesn't take over the old permissions.
TEST_F(ConfigTest, ReplacedFileKeepsItsPermissions) {
  WriteBytes(extra_, "fullscreen 0\n");
  fs::permissions(extra_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::int32_t fullscreen = 1;
  CFG_BindInt("fullscreen", &fullscreen);
  Load();
  CFG_Save();
  EXPECT_EQ(fs::status(extra_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ConfigTest, UnwritablePlacesWriteNothingAndReportNothing) {
  std::int32_t fullscreen = 1;
  CFG_BindInt("fullscreen", &fullscreen);
  fs::create_directories(dir_ / "a_directory");
  const std::string main = (dir_ / "missing" / "main.cfg").string();
  const std::string extra = (dir_ / "a_directory").string();
  SetArgs({"-nogui", "-config", main, "-extraconfig", extra});
  Quietly([&] { CFG_Load(); });
  CapturedOutput out;
  CapturedOutput errors(CapturedOutput::Stream::kStderr);
  const std::vector<CfgSaveFailure> failures = CFG_Save();
  EXPECT_EQ(errors.Text(), "");
  EXPECT_EQ(out.Text(), "");
  // Nothing printed, but the caller is told which files failed and why.
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].path, main);
  EXPECT_EQ(failures[0].reason, "No such file or directory");
  EXPECT_EQ(failures[1].path, extra);
  EXPECT_EQ(failures[1].reason, "Is a directory");
  // The controls test's copies report the same way; a FIFO is left alone, and said to be.
  const std::string fifo = (dir_ / "a_fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<CfgSaveFailure> copies = CFG_SaveAs(fifo, (dir_ / "ok.cfg").string());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].path, fifo);
  EXPECT_EQ(copies[0].reason, "Operation not supported");
  fs::remove(dir_ / "ok.cfg");
  fs::remove(fifo);
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  EXPECT_TRUE(fs::is_directory(dir_ / "a_directory"));
  EXPECT_EQ(DirectoryEntries(dir_), std::vector<std::string>{"a_directory"});
}

// A write that fails half-way (here: the file-size limit is reached) must leave the old file
// as it was and no temporary file behind.
TEST_F(ConfigTest, FailedWriteLeavesTheOldFileIntact) {
  const std::string old_main = "mouse_sensitivity 3\n";
  WriteBytes(main_, old_main);
  WriteBytes(extra_, "");
  AllStorage storage;
  storage.BindAll();
  Load();
  EXPECT_EXIT(SaveUnderFileSizeLimit(512), ::testing::ExitedWithCode(0), "File too large");
  EXPECT_EQ(ReadBytes(main_), old_main);
  EXPECT_EQ(ReadBytes(extra_), "");
  EXPECT_EQ(DirectoryEntries(dir_), (std::vector<std::string>{"extra.cfg", "main.cfg"}));
  // Without the limit the same save succeeds.
  CFG_Save();
  EXPECT_EQ(ReadBytes(main_).substr(0, 32), Line("mouse_sensitivity", "3"));
  EXPECT_GT(ReadBytes(extra_).size(), 512u);
}

// The choices are tried from the strongest to the weakest: -savedir, then -cdrom, then a directory
// per game below the configuration directory.
TEST_F(ConfigTest, SaveGameDirectory) {
  const std::string sep(1, PLATFORM_PATH_SEPARATOR);
  const std::string saves = (dir_ / "saves").string();
  SetArgs({"-nogui", "-savedir", saves});
  CapturedOutput out;
  // The argument has no separator at its end, but the result does, and the directory is created by
  // the call.
  EXPECT_EQ(CFG_SaveGameDir("ulvar.wad"), saves + sep);
  EXPECT_EQ(out.Text(), "Save directory changed to " + saves + sep + ".\n");
  EXPECT_TRUE(fs::is_directory(saves));

  SetArgs({"-nogui", "-cdrom"});
  // With -cdrom the configuration directory itself is returned, without "savegames". It is still
  // empty at this point, so the result is empty too.
  EXPECT_EQ(CFG_SaveGameDir("ulvar.wad"), "");
  CFG_SetConfigDirForTests(dir_.string() + sep);
  EXPECT_EQ(CFG_SaveGameDir("ulvar.wad"), dir_.string() + sep);

  SetArgs({"-nogui"});
  EXPECT_EQ(CFG_SaveGameDir("ulvar.wad"),
            dir_.string() + sep + "savegames" + sep + "ulvar.wad" + sep);
  EXPECT_TRUE(fs::is_directory(dir_ / "savegames" / "ulvar.wad"));

  CFG_SetConfigDir();
  EXPECT_EQ(CFG_ConfigDir(), "");
  // An empty configuration directory gives an empty result, not a "savegames" path relative to the
  // working directory.
  EXPECT_EQ(CFG_SaveGameDir("ulvar.wad"), "");
}

TEST_F(ConfigTest, MusicPackDirectoryIsCreatedWithItsReadme) {
  PLATFORM_SetEnvironment("XDG_DATA_HOME", (dir_ / "share").string());
  fs::create_directories(dir_ / "share");
  std::optional<std::string> music = "";
  CFG_BindString("music_pack_path", &music);
  CFG_PrepareMusicPackDir();
  const fs::path expected = dir_ / "share" / "quince-murk" / "music-packs";
  ASSERT_TRUE(music.has_value());
  EXPECT_EQ(fs::path(*music), expected);
  EXPECT_TRUE(fs::is_directory(expected));
  EXPECT_EQ(ReadBytes(expected / "README.txt"),
            "Extract music packs into this directory in .flac or .ogg format;\n"
            "they will be automatically loaded based on filename to replace the\n"
            "in-game music with high quality versions.\n\n"
            "For more information check here:\n\n  <" +
                CFG_HelpPageAddress("music-packs") + ">\n\n");

  // A configured directory is left alone.
  fs::remove_all(expected);
  music = "elsewhere";
  CFG_PrepareMusicPackDir();
  EXPECT_EQ(music, "elsewhere");
  EXPECT_FALSE(fs::exists(expected));
}

}  // namespace
