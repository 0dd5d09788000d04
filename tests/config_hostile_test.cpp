// Configuration files no writer of ours makes: lines of a megabyte, NUL bytes and invalid UTF-8
// inside texts. The lines around them are read as usual, and what is saved reads back the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "args.h"
#include "config.h"
#include "config_seam.h"
#include "state_reset.h"
#include "support/captured_output.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr std::size_t kMegabyte = 1024 * 1024;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Storage {
  std::int32_t sensitivity = -1;
  std::int32_t volume = -1;
  std::optional<std::string> nickname;
  std::optional<std::string> player;
  std::int32_t fullscreen = -1;
};

class ConfigHostileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quince-config-hostile-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    STATE_ResetAll();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Reads `main` and `extra` as the two files into fresh storage.
  void Load(const std::string& main, const std::string& extra, Storage& storage) {
    std::ofstream(dir_ / "main.cfg", std::ios::binary) << main;
    std::ofstream(dir_ / "extra.cfg", std::ios::binary) << extra;
    LoadExisting(storage);
  }

  void LoadExisting(Storage& storage) {
    STATE_ResetAll();
    CFG_SetConfigDirForTests(dir_.string() + "/");
    CFG_SetFileNames("main.cfg", "extra.cfg");
    CFG_BindInt("mouse_sensitivity", &storage.sensitivity);
    CFG_BindInt("sfx_volume", &storage.volume);
    CFG_BindString("nickname", &storage.nickname);
    CFG_BindString("player_name", &storage.player);
    CFG_BindInt("fullscreen", &storage.fullscreen);
    Quietly([&] { CFG_Load(); });
  }

  // Saves, and reads the saved files into fresh storage.
  Storage SaveAndReload() {
    CFG_Save();
    Storage again;
    LoadExisting(again);
    return again;
  }

  std::string MainFile() const { return ReadBytes(dir_ / "main.cfg"); }

  fs::path dir_;
};

struct LongLine {
  const char* name;
  std::string line;  // without its line end
};

class ConfigLongLineTest : public ConfigHostileTest,
                           public ::testing::WithParamInterface<LongLine> {};

// Lines of a megabyte that are no variable at all (one word, a huge name, a huge value of an
// unknown name) change nothing, and the lines around them still count.
TEST_P(ConfigLongLineTest, MegabyteLineLeavesTheLinesAroundIt) {
  Storage storage;
  Load("mouse_sensitivity 4\n" + GetParam().line + "\nsfx_volume 9\n", "fullscreen 0\r\n", storage);
  EXPECT_EQ(storage.sensitivity, 4);
  EXPECT_EQ(storage.volume, 9);
  EXPECT_EQ(storage.fullscreen, 0);
  EXPECT_FALSE(storage.nickname.has_value());
  const Storage again = SaveAndReload();
  EXPECT_EQ(again.sensitivity, 4);
  EXPECT_EQ(again.volume, 9);
  EXPECT_LT(MainFile().size(), 4096u);
}

INSTANTIATE_TEST_SUITE_P(Lines,
                         ConfigLongLineTest,
                         ::testing::Values(LongLine{"OneWord", std::string(kMegabyte, 'x')},
                                           LongLine{"HugeName", std::string(kMegabyte, 'n') + " 5"},
                                           LongLine{"HugeValueOfAnUnknownName",
                                                    "no_such_key " + std::string(kMegabyte, '7')},
                                           LongLine{"Blanks", std::string(kMegabyte, ' ')},
                                           LongLine{"NulBytes", std::string(kMegabyte, '\0')}),
                         [](const ::testing::TestParamInfo<LongLine>& param_info) {
                           return std::string(param_info.param.name);
                         });

// A text of a megabyte is read (at least its first 99 characters, which is all the game reads),
// the next line still counts, and whatever was kept is saved so that it reads back the same.
TEST_F(ConfigHostileTest, MegabyteTextIsKeptApartFromTheNextLine) {
  const std::string text(kMegabyte, 't');
  Storage storage;
  Load("nickname \"" + text + "\"\nsfx_volume 3\n", "", storage);
  ASSERT_TRUE(storage.nickname.has_value());
  EXPECT_EQ(storage.nickname->substr(0, 99), text.substr(0, 99));
  EXPECT_EQ(storage.volume, 3);
  const Storage again = SaveAndReload();
  EXPECT_EQ(again.nickname, storage.nickname);
  EXPECT_EQ(again.volume, 3);
}

TEST_F(ConfigHostileTest, MegabyteNumberReadsAsSomeNumberAndTheNextLineCounts) {
  Storage storage;
  Load("mouse_sensitivity " + std::string(kMegabyte, '9') + "\nsfx_volume 3\n", "", storage);
  EXPECT_EQ(storage.volume, 3);
  const std::int32_t read = storage.sensitivity;
  EXPECT_EQ(SaveAndReload().sensitivity, read);
}

// A NUL byte ends a text as the game sees it: the text is written up to it, the file holds no
// NUL afterwards, and the other lines are untouched.
TEST_F(ConfigHostileTest, NulInsideATextEndsTheTextWhenSaved) {
  Storage storage;
  Load("nickname \"ab\0cd\"\nmouse_sensitivity 5\0 7\nsfx_volume 2\n"s,
       "player_name \0\"x\"\nfullscreen 0\n"s, storage);
  EXPECT_EQ(storage.sensitivity, 5);
  EXPECT_EQ(storage.volume, 2);
  EXPECT_EQ(storage.fullscreen, 0);
  const Storage again = SaveAndReload();
  EXPECT_EQ(MainFile().find('\0'), std::string::npos);
  EXPECT_EQ(ReadBytes(dir_ / "extra.cfg").find('\0'), std::string::npos);
  EXPECT_EQ(again.nickname, "ab");
  EXPECT_EQ(again.sensitivity, 5);
  EXPECT_EQ(again.volume, 2);
}

// The files are bytes: a text that is not UTF-8 (or is, with characters the screen cannot show)
// is kept and written back byte for byte.
TEST_F(ConfigHostileTest, InvalidUtf8InATextIsKeptByteForByte) {
  const std::string invalid = "\xff\xfe\xc3(\x80 \xed\xa0\x80 \xf8\x88\x80\x80\x80";
  const std::string snowman = "J\xc3\xb6rg \xe2\x98\x83";
  Storage storage;
  Load("nickname \"" + invalid + "\"\n", "player_name \"" + snowman + "\"\n", storage);
  EXPECT_EQ(storage.nickname, invalid);
  EXPECT_EQ(storage.player, snowman);
  const Storage again = SaveAndReload();
  EXPECT_EQ(again.nickname, invalid);
  EXPECT_EQ(again.player, snowman);
}

}  // namespace
