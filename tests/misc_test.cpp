// Tests of the support library's string and file operations.
#include "misc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory for one test, removed afterwards.
class TempDir {
 public:
  // The directory is named after the running test, so a TempDir works only inside a test, and only
  // one at a time: a second would wipe the first.
  TempDir() {
    // Parameterised test names hold a slash; keep the directory a single level.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    path_ = fs::temp_directory_path() / ("core1-misc-" + name);
    // Clears what an aborted earlier run may have left under the same name.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }
  void Touch(const std::string& name) const { std::ofstream(path_ / name) << "x"; }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Replacements longer and shorter than the pattern are both covered. In "aaaaa" the matches are at
// 0 and 2, which leaves one "a" over and gives "bba".
TEST(MiscString, ReplaceEveryOccurrence) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
  } const cases[] = {
      {"Quince Murk Setup ver 5.7.2", "Murk", "Veyloth", "Quince Veyloth Setup ver 5.7.2"},
      {"Quince Murk Setup ver 5.7.2", "Torvin", "Ulvar", "Quince Murk Setup ver 5.7.2"},
      {"MurkMurk Murk", "Murk", "U", "UU U"},
      {"aaaaa", "aa", "b", "bba"},  // non-overlapping, searched from the end of each match
      {"abc", "abc", "", ""},
      {"", "x", "y", ""},
      {"keep me", "", "zzz", "keep me"},  // an empty pattern matches nowhere
  };
  for (const Case& c : cases) {
    EXPECT_EQ(M_StringReplace(c.text, c.pattern, c.replacement), c.expected)
        << c.text << " / " << c.pattern;
  }
}

// Literals and std::string objects can be mixed in one call, and empty parts add nothing.
TEST(MiscString, JoinConcatenatesAll) {
  EXPECT_EQ(M_StringJoin("C:", "\\", "games", "\\", "murk.wad"), "C:\\games\\murk.wad");
  EXPECT_EQ(M_StringJoin("only"), "only");
  EXPECT_EQ(M_StringJoin("", std::string("b"), ""), "b");
  EXPECT_EQ(M_DuplicateString("copy me"), "copy me");
}

// The result says whether the whole text fitted, counting the terminator: with size 4, "abc" just
// fits, while "abcd" is cut to "abc" and reported as false. The copy is terminated even when cut.
TEST(MiscString, CopyBounded) {
  char dest[8];
  std::memset(dest, '#', sizeof dest);
  EXPECT_FALSE(M_CopyBounded(dest, "abcde", 4));
  EXPECT_STREQ(dest, "abc");
  EXPECT_EQ(dest[4], '#');  // nothing written past the size
  EXPECT_TRUE(M_CopyBounded(dest, "abc", 4));
  EXPECT_STREQ(dest, "abc");
  EXPECT_FALSE(M_CopyBounded(dest, "abcd", 4));
  EXPECT_STREQ(dest, "abc");

  std::memset(dest, '#', sizeof dest);
  // With size 0 there is no room even for the terminator, so the buffer must stay untouched.
  EXPECT_FALSE(M_CopyBounded(dest, "a", 0));
  EXPECT_EQ(dest[0], '#');
}

TEST(MiscString, AppendBounded) {
  char dest[8] = "abc";
  EXPECT_TRUE(M_AppendBounded(dest, "de", sizeof dest));
  EXPECT_STREQ(dest, "abcde");
  // The size is that of the whole buffer, not of the free space. Five characters are in use and
  // one byte is kept for the terminator, so of "fghij" only "fg" fits in the 8 bytes.
  EXPECT_FALSE(M_AppendBounded(dest, "fghij", sizeof dest));
  EXPECT_STREQ(dest, "abcdefg");
  EXPECT_FALSE(M_AppendBounded(dest, "x", sizeof dest));
  EXPECT_STREQ(dest, "abcdefg");

  // A destination longer than the size given: nothing is appended.
  char longer[16] = "abcdefghij";
  EXPECT_FALSE(M_AppendBounded(longer, "x", 4));
  EXPECT_STREQ(longer, "abcdefghij");
}

// The returned number is the length actually stored, not the length wanted as with snprintf: 20
// digits into 8 bytes give 7. Callers can therefore use it as an index into the buffer.
TEST(MiscString, FormatBounded) {
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(M_FormatBounded(buffer, 8, "%s", "01234567890123456789"), 7);
  EXPECT_STREQ(buffer, "0123456");
  // Index 7 holds the terminator, so index 8 is the first byte beyond the given size.
  EXPECT_EQ(buffer[8], '#');
  EXPECT_EQ(M_FormatBounded(buffer, 8, "%d-%s", 12, "ab"), 5);
  EXPECT_STREQ(buffer, "12-ab");
  EXPECT_EQ(M_FormatBounded(buffer, 8, "%s", "1234567"), 7);  // exactly fits
  EXPECT_STREQ(buffer, "1234567");
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(M_FormatBounded(buffer, 0, "%s", "x"), 0);
  EXPECT_EQ(buffer[0], '#');
}

TEST(MiscString, PrefixSuffixAreCaseSensitive) {
  EXPECT_TRUE(M_HasSuffix("murk.wad", ".wad"));
  EXPECT_FALSE(M_HasSuffix("murk.WAD", ".wad"));
  // The suffix is longer than the text, so the length must be checked before any comparison from
  // the end.
  EXPECT_FALSE(M_HasSuffix("ad", ".wad"));
  EXPECT_TRUE(M_HasSuffix("x", ""));
  EXPECT_TRUE(M_HasPrefix("-config", "-con"));
  EXPECT_FALSE(M_HasPrefix("-Config", "-con"));
  EXPECT_FALSE(M_HasPrefix("-c", "-con"));
}

// The same functions take a character array or a std::string. Digits and punctuation pass through
// unchanged.
TEST(MiscString, CaseMappingInPlace) {
  char text[] = "MuRk2.Wad-#";
  M_ToLower(text);
  EXPECT_STREQ(text, "murk2.wad-#");
  M_ToUpper(text);
  EXPECT_STREQ(text, "MURK2.WAD-#");
  std::string s = "Veyloth";
  M_ToUpper(s);
  EXPECT_EQ(s, "VEYLOTH");
  M_ToLower(s);
  EXPECT_EQ(s, "veyloth");
  EXPECT_TRUE(M_EqualIgnoringCase("-NoGui", "-nogui"));
  // A text that is merely the beginning of the other is not equal to it.
  EXPECT_FALSE(M_EqualIgnoringCase("-nogui", "-nogu"));
}

// M_BaseName has a form for C strings and one for string views, and both are checked. A name
// without a directory yields ".", which can still be used as a path, and a trailing separator ends
// the directory part.
TEST(MiscPath, BaseNameAndDirectory) {
  const std::string sep(1, PLATFORM_PATH_SEPARATOR);
  const std::string nested = "games" + sep + "murk" + sep + "murk.wad";
  EXPECT_STREQ(M_BaseName(nested.c_str()), "murk.wad");
  EXPECT_EQ(M_BaseName(std::string_view(nested)), "murk.wad");
  EXPECT_STREQ(M_BaseName("murk.wad"), "murk.wad");
  EXPECT_EQ(M_DirectoryOf(nested), "games" + sep + "murk");
  EXPECT_EQ(M_DirectoryOf("murk.wad"), ".");
  EXPECT_EQ(M_DirectoryOf("games" + sep), "games");
#ifdef _WIN32
  EXPECT_EQ(M_DirectoryOf("C:\\games\\murk.wad"), "C:\\games");
#else
  // The separator is kept when it is the root itself, since an empty string would no longer name
  // the root.
  EXPECT_EQ(M_DirectoryOf("/murk.wad"), "/");
#endif
}

TEST(MiscFile, PathExists) {
  TempDir dir;
  dir.Touch("present");
  EXPECT_TRUE(M_PathExists(dir.Path("present")));
  EXPECT_FALSE(M_PathExists(dir.Path("absent")));
  // The C library of this system opens directories for reading, so they exist.
#ifndef _WIN32
  EXPECT_TRUE(M_PathExists(dir.path().string()));
#endif
}

TEST(MiscFile, OpenFileLengthKeepsPosition) {
  TempDir dir;
  const std::string path = dir.Path("ten");
  std::ofstream(path, std::ios::binary) << "0123456789";
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // Starting in the middle shows that the length is that of the whole file, and that the position
  // is restored after measuring.
  std::fseek(file, 3, SEEK_SET);
  EXPECT_EQ(M_OpenFileLength(file), 10);
  EXPECT_EQ(std::ftell(file), 3);
  std::fclose(file);
}

TEST(MiscFile, SaveBuffer) {
  TempDir dir;
  const std::string path = dir.Path("out.bin");
  // The zero byte would end a string copy early, and the newline would be altered by a text-mode
  // write on Windows.
  const char bytes[] = {'a', '\0', '\n', 'b'};
  // The old content is longer than the new, so any failure to truncate would show as leftover
  // bytes.
  std::ofstream(path) << "old and longer content";
  EXPECT_TRUE(M_SaveBuffer(path, bytes, sizeof bytes));
  std::ifstream in(path, std::ios::binary);
  const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, std::string(bytes, sizeof bytes));
  EXPECT_TRUE(M_SaveBuffer(dir.Path("empty"), nullptr, 0));
  EXPECT_EQ(fs::file_size(dir.Path("empty")), 0u);
  // A missing parent directory is not created; the save fails instead.
  EXPECT_FALSE(M_SaveBuffer(dir.Path("missing-dir/out.bin"), bytes, sizeof bytes));
#ifndef _WIN32
  // Writing to this device fails as if the disk were full. Buffered output may notice only when it
  // is flushed, so the result has to take that into account. The check for existence is there
  // because not every system has the device.
  if (fs::exists("/dev/full")) {
    EXPECT_FALSE(M_SaveBuffer("/dev/full", bytes, sizeof bytes));  // the write cannot land
  }
#endif
}

TEST(MiscFile, CreateDirectoryMakesOneLevel) {
  TempDir dir;
  EXPECT_TRUE(M_CreateDirectory(dir.Path("music")));
  EXPECT_TRUE(fs::is_directory(dir.Path("music")));
  // An existing directory counts as failure, so false does not mean that the directory is absent.
  EXPECT_FALSE(M_CreateDirectory(dir.Path("music")));
  EXPECT_FALSE(M_CreateDirectory(dir.Path("a/b")));
}

TEST(MiscFile, TempPathUsesTempVariable) {
  const std::string sep(1, PLATFORM_PATH_SEPARATOR);
  ASSERT_TRUE(PLATFORM_SetEnvironment("TEMP", "/var/scratch"));
  EXPECT_EQ(M_TempPath("porcelai.rsp"), "/var/scratch" + sep + "porcelai.rsp");
#ifndef _WIN32
  // Without TEMP the path falls back to the working directory.
  unsetenv("TEMP");
  EXPECT_EQ(M_TempPath("porcelai.rsp"), "." + sep + "porcelai.rsp");
#endif
}

// Holds the spelling on disk and whether a search should reach it from all of the spellings asked
// for.
struct AnyCase {
  const char* stored;
  bool found;
};

class FindFileAnyCaseTest : public ::testing::TestWithParam<AnyCase> {};

TEST_P(FindFileAnyCaseTest, FindsOnlyTheFourVariants) {
  TempDir dir;
  const std::string sub = dir.Path("Data");  // the directory's case is never changed
  fs::create_directories(sub);
  std::ofstream(sub + "/" + GetParam().stored) << "x";
  const std::string sep(1, PLATFORM_PATH_SEPARATOR);
  // Any of the three spellings leads to the same four candidates: murk2.wad, MURK2.WAD, MURK2.wad
  // and Murk2.wad. The mixed one shows that the result does not hang on the spelling asked for.
  for (const char* asked : {"mUrK2.wAd", "murk2.wad", "MURK2.WAD"}) {
    const auto found = M_FindFileAnyCase(sub + sep + asked);
    if (GetParam().found) {
      ASSERT_TRUE(found.has_value()) << asked;
      // The returned path carries the name as stored, not as asked, so it can be opened on a
      // case-sensitive file system.
      EXPECT_EQ(*found, sub + sep + GetParam().stored) << asked;
    } else {
      EXPECT_FALSE(found.has_value()) << asked << " found " << found.value_or("");
    }
  }
}

// The spellings marked false are neither among the four candidates nor equal to a name asked for.
// They count as missing only where the file system distinguishes case.
INSTANTIATE_TEST_SUITE_P(Stored,
                         FindFileAnyCaseTest,
                         ::testing::Values(AnyCase{"murk2.wad", true},
                                           AnyCase{"MURK2.WAD", true},
                                           AnyCase{"MURK2.wad", true},
                                           AnyCase{"Murk2.wad", true},
                                           AnyCase{"mURK2.WAD", false},
                                           AnyCase{"Murk2.WAD", false},
                                           AnyCase{"murk2.WAD", false}));

TEST(MiscFile, FindFileAnyCaseExactAndWithoutDirectoryOrExtension) {
  TempDir dir;
  std::ofstream(dir.Path("mUrK.wAd")) << "x";
  std::ofstream(dir.Path("Readme")) << "x";
  std::ofstream(dir.Path("MY.DIR.name")) << "x";
  const std::string sep(1, PLATFORM_PATH_SEPARATOR);
  const std::string base = dir.path().string() + sep;
  // This spelling is none of the four variants, so the name must also be tried exactly as given.
  EXPECT_EQ(M_FindFileAnyCase(base + "mUrK.wAd"), base + "mUrK.wAd");
  // Without an extension the variants apply to the whole name, and the capitalised one matches
  // here.
  EXPECT_EQ(M_FindFileAnyCase(base + "README"), base + "Readme");
  // Only the part after the last dot is an extension.
  EXPECT_EQ(M_FindFileAnyCase(base + "my.dir.NAME"), base + "MY.DIR.name");
  EXPECT_EQ(M_FindFileAnyCase(base + "nothing.wad"), std::nullopt);

  // A bare name is looked up in the working directory.
  const fs::path saved = fs::current_path();
  fs::current_path(dir.path());
  // The result stays a bare name, with no "./" put in front.
  EXPECT_EQ(M_FindFileAnyCase("readme"), "Readme");
  // The old directory is restored before dir goes out of scope and deletes the one the process
  // stands in.
  fs::current_path(saved);
}

}  // namespace
