// Tests of the file: addresses of local paths (the help pages beside the program) and back.
#include "platform/file_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct AddressCase {
  const char* path;
  char separator;
  const char* address;
};

// The directories a user unpacks the program into: blanks, letters beyond ASCII (UTF-8), signs
// that mean something in an address, a share, and a trailing separator.
constexpr AddressCase kAddresses[] = {
    {R"(C:\Program Files\Quince\help)", '\\', "file:///C:/Program%20Files/Quince/help/"},
    {"C:\\Users\\Jos\xC3\xA9\\Spiele\\help\\", '\\', "file:///C:/Users/Jos%C3%A9/Spiele/help/"},
    {R"(D:\50% off #1 [a]?\help)", '\\', "file:///D:/50%25%20off%20%231%20%5Ba%5D%3F/help/"},
    {R"(\\server\share\quince\help)", '\\', "file://server/share/quince/help/"},
    {"C:/mixed\\slashes", '\\', "file:///C:/mixed/slashes/"},
    {"/usr/share/doc/quince-setup/help", '/', "file:///usr/share/doc/quince-setup/help/"},
    {"/home/j\xC3\xB6rg/my games/help/", '/', "file:///home/j%C3%B6rg/my%20games/help/"},
    // A backslash is a letter of a POSIX name, and a colon too.
    {"/srv/a\\b:c", '/', "file:///srv/a%5Cb%3Ac/"},
};

TEST(FileAddress, EncodesEveryByteThatIsNoLetterDigitOrSign) {
  for (const AddressCase& c : kAddresses) {
    EXPECT_EQ(PLATFORM_FileAddress(c.path, c.separator), c.address) << c.path;
  }
}

TEST(FileAddress, PathOfTheAddressIsThePathItWasMadeFrom) {
  for (const AddressCase& c : kAddresses) {
    std::string page = std::string(c.address) + "setup-mouse.html";
    std::string expected = c.path;
    if (c.separator == '\\') {
      for (char& ch : expected) {
        ch = ch == '/' ? '\\' : ch;
      }
    }
    if (expected.back() != c.separator) {
      expected += c.separator;
    }
    EXPECT_EQ(PLATFORM_PathOfFileAddress(page, c.separator), expected + "setup-mouse.html")
        << c.address;
  }
}

TEST(FileAddress, OnlyWholeFileAddressesHaveAPath) {
  struct Case {
    const char* address;
    std::optional<std::string> path;
  } const cases[] = {
      {"https://quince-murk.invalid/setup", std::nullopt},
      {"setup-mouse.html", std::nullopt},
      {"file:///C:/a%2", std::nullopt},         // cut short
      {"file:///C:/a%zz", std::nullopt},        // no hexadecimal digits
      {"file:///C:/a%00b.html", std::nullopt},  // a byte 0 would end the path early
      {"file:///C:/a%2fb", "C:\\a/b"},          // an encoded slash stays a letter of the name
      {"file:///C:/%E6%97%A5.html", "C:\\\xE6\x97\xA5.html"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PLATFORM_PathOfFileAddress(c.address, '\\'), c.path) << c.address;
  }
}

}  // namespace
