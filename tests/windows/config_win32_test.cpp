// The configuration files on Windows: written in text mode with CR LF line ends, read back
// exactly, and read the same whatever line ends another program wrote.
#include "config.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "args.h"
#include "keycodes.h"
#include "platform/file_address.h"
#include "platform/platform.h"
#include "state_reset.h"
#include "support/captured_output.h"
#include "win_test_support.h"

namespace {

namespace fs = std::filesystem;
using wintest::ReadBytes;
using wintest::WriteBytes;

// A few variables of each type, in both files.
struct Storage {
  std::int32_t sensitivity = 0;           // main, integer
  std::int32_t key_up = 0;                // main, key
  std::optional<std::string> chat;        // main, text
  std::int32_t fullscreen = 0;            // extra, integer
  std::int32_t opl_port = 0;              // extra, hexadecimal
  float acceleration = 0;                 // extra, float
  std::optional<std::string> dmx_option;  // extra, text

  // Hands the addresses of the members to the configuration module. A Storage must therefore stay
  // alive and in place for as long as loads and saves go through these bindings.
  void Bind() {
    CFG_BindInt("mouse_sensitivity", &sensitivity);
    CFG_BindInt("key_up", &key_up);
    CFG_BindString("chatmacro0", &chat);
    CFG_BindInt("fullscreen", &fullscreen);
    CFG_BindInt("opl_io_port", &opl_port);
    CFG_BindFloat("mouse_acceleration", &acceleration);
    CFG_BindString("snd_dmxoption", &dmx_option);
  }
};

class ConfigWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    STATE_ResetAll();
    main_ = scratch_.str() + "\\main config.cfg";
    extra_ = scratch_.str() + "\\extra.cfg";
  }
  void TearDown() override { STATE_ResetAll(); }

  // Binds fresh storage and loads both files from the fixture's paths.
  void Load(Storage& storage) {
    STATE_ResetAll();
    storage.Bind();
    args_ = {"quince-setup.exe", "-nogui", "-config", main_, "-extraconfig", extra_};
    std::vector<const char*> list;
    for (const std::string& word : args_) {
      list.push_back(word.c_str());
    }
    ARG_SetList(std::move(list));
    Quietly([&] { CFG_Load(); });
  }

  wintest::ScratchDir scratch_;
  std::string main_;
  std::string extra_;
  std::vector<std::string> args_;
};

// Checks the pairing both ways: an LF needs a CR before it and a CR needs an LF after it. An empty
// file or one without a final line end fails, so a save that wrote nothing cannot pass.
bool EveryLineEndsInCrLf(const std::string& bytes) {
  if (bytes.empty() || bytes.back() != '\n') {
    return false;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
      return false;
    }
    // Catches a doubled CR: in "a\r\r\n" the LF has its CR, but the first CR is followed by
    // another CR.
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) {
      return false;
    }
  }
  return true;
}

TEST_F(ConfigWin32, SavedFilesHaveCrLfLineEndsAndReadBackExactly) {
  Storage saved;
  Load(saved);  // no files yet: the values stay as set below
  saved.sensitivity = 7;
  saved.key_up = KC_UPARROW;
  // The backslashes must reach the file unescaped, and the blank at the end must survive, which
  // the closing quote makes possible.
  saved.chat = "C:\\Games\\Murk, a path with blanks ";
  saved.fullscreen = 0;
  saved.opl_port = 0x388;
  // 2.5 has an exact binary form, so comparing with == after the trip through decimal text is
  // sound.
  saved.acceleration = 2.5f;
  saved.dmx_option = "-opl3 -reverse";
  CFG_Save();

  const std::string main_bytes = ReadBytes(main_);
  const std::string extra_bytes = ReadBytes(extra_);
  EXPECT_TRUE(EveryLineEndsInCrLf(main_bytes)) << main_bytes;
  EXPECT_TRUE(EveryLineEndsInCrLf(extra_bytes)) << extra_bytes;
  // Values start in column 31: the 17 letters of mouse_sensitivity are followed by 13 blanks, the
  // 6 of key_up by 24.
  EXPECT_NE(main_bytes.find("mouse_sensitivity             7\r\n"), std::string::npos);
  EXPECT_NE(main_bytes.find("key_up                        72\r\n"), std::string::npos);
  EXPECT_NE(
      main_bytes.find("chatmacro0                    \"C:\\Games\\Murk, a path with blanks \"\r\n"),
      std::string::npos);
  // This variable is bound with CFG_BindInt like the decimal ones, so the hexadecimal form belongs
  // to the variable and not to the binding call.
  EXPECT_NE(extra_bytes.find("opl_io_port                   0x388\r\n"), std::string::npos);

  Storage read;
  // Also moves the bindings to the new object, so the save at the end writes the values that were
  // read and not the ones first set.
  Load(read);
  EXPECT_EQ(read.sensitivity, 7);
  EXPECT_EQ(read.key_up, KC_UPARROW);
  EXPECT_EQ(read.chat, saved.chat);
  EXPECT_EQ(read.fullscreen, 0);
  EXPECT_EQ(read.opl_port, 0x388);
  EXPECT_EQ(read.acceleration, 2.5f);
  EXPECT_EQ(read.dmx_option, "-opl3 -reverse");

  // Saving what was read writes the same bytes again.
  CFG_Save();
  EXPECT_EQ(ReadBytes(main_), main_bytes);
  EXPECT_EQ(ReadBytes(extra_), extra_bytes);
}

TEST_F(ConfigWin32, LineEndsOfOtherProgramsReadTheSame) {
  // "\r\r\n" is what results when text that already holds "\r\n" is written in text mode, which
  // puts another CR before the LF.
  struct Case {
    const char* name;
    const char* end;
  } const cases[] = {
      {"CR LF", "\r\n"},
      {"LF", "\n"},
      {"CR CR LF", "\r\r\n"},
      {"CR LF and an empty line", "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string end = c.end;
    WriteBytes(main_, "mouse_sensitivity 4" + end + "chatmacro0 \"quoted text\"" + end +
                          "key_up 72" + end);
    WriteBytes(extra_, "fullscreen 0" + end + "snd_dmxoption \"-opl3\"" + end);
    Storage read;
    // Starts at the opposite of the file's value, so the 0 expected below can only come from the
    // file.
    read.fullscreen = 1;
    Load(read);
    EXPECT_EQ(read.sensitivity, 4);
    EXPECT_EQ(read.chat, "quoted text");
    EXPECT_EQ(read.key_up, KC_UPARROW);
    EXPECT_EQ(read.fullscreen, 0);
    EXPECT_EQ(read.dmx_option, "-opl3");
  }
}

TEST_F(ConfigWin32, SaveAsWritesElsewhereAndKeepsThePaths) {
  Storage storage;
  Load(storage);
  storage.sensitivity = 9;
  const std::string other_main = scratch_.str() + "\\tmp.cfg";
  const std::string other_extra = scratch_.str() + "\\extratmp.cfg";
  CFG_SaveAs(other_main, other_extra);
  EXPECT_TRUE(EveryLineEndsInCrLf(ReadBytes(other_main)));
  EXPECT_NE(ReadBytes(other_main).find("mouse_sensitivity             9\r\n"), std::string::npos);
  // The main file did not exist before the load, so its absence shows that SaveAs left the
  // configured path alone.
  EXPECT_FALSE(fs::exists(main_));
  EXPECT_EQ(CFG_MainFile().path, main_);
  EXPECT_EQ(CFG_ExtraFile().path, extra_);
}

TEST_F(ConfigWin32, SavingReplacesAReadOnlyFileNever) {
  WriteBytes(main_, "mouse_sensitivity 4\r\n");
  // On Windows, taking away the owner's write permission sets the file's read-only attribute.
  fs::permissions(main_, fs::perms::owner_write, fs::perm_options::remove);
  Storage storage;
  Load(storage);
  storage.sensitivity = 8;
  CFG_Save();
  // The changed value 8 stays in memory only; the file keeps its old bytes.
  EXPECT_EQ(ReadBytes(main_), "mouse_sensitivity 4\r\n");
  // A read-only file can resist deletion on Windows, so the attribute is cleared before the
  // scratch directory is cleaned up.
  fs::permissions(main_, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(ConfigWin32, MusicPackReadmeIsWrittenInBinaryMode) {
  // The preference directory lies under %APPDATA%, which points into the scratch directory.
  const std::string saved_appdata = std::getenv("APPDATA") != nullptr ? std::getenv("APPDATA") : "";
  PLATFORM_SetEnvironment("APPDATA", scratch_.str());
  std::optional<std::string> music_pack_path;
  CFG_BindString("music_pack_path", &music_pack_path);
  CFG_PrepareMusicPackDir();
  // Put back before the first ASSERT, which leaves the test on failure and would otherwise keep
  // the changed variable for later tests.
  PLATFORM_SetEnvironment("APPDATA", saved_appdata);
  ASSERT_TRUE(music_pack_path.has_value());
  const std::string readme = ReadBytes(*music_pack_path + "\\README.txt");
  // Unlike the configuration files, the readme must hold bare LF line ends, so a single CR
  // anywhere means text mode was used.
  EXPECT_EQ(readme.find('\r'), std::string::npos);
  EXPECT_TRUE(
      readme.starts_with("Extract music packs into this directory in .flac or .ogg format;\n"))
      << readme;
  EXPECT_TRUE(readme.ends_with(">\n\n"));
}

// Built without a help base, as the Windows package is, the help is the folder beside the
// program wherever it runs from, and each page is its file there.
TEST(ConfigWin32Help, HelpBaseIsTheHelpFolderBesideTheProgram) {
  const std::optional<std::string> dir = PLATFORM_ExecutableDirectory();
  ASSERT_TRUE(dir.has_value());
  EXPECT_EQ(CFG_HelpBase(), PLATFORM_FileAddress(*dir + "\\help"));
  EXPECT_TRUE(CFG_HelpBase().starts_with("file:///")) << CFG_HelpBase();
  const std::string page = CFG_HelpPageAddress("setup-mouse");
  EXPECT_EQ(page, CFG_HelpBase() + "setup-mouse.html");
  EXPECT_EQ(PLATFORM_PathOfFileAddress(page), *dir + "\\help\\setup-mouse.html");
}

}  // namespace
