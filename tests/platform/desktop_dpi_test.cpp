// Tests of the desktop's DPI setting read from X resources and scale-factor variables.
#include "platform/desktop_dpi.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Feeds small tables of text to two parsers and compares the optional DPI each returns. An empty
// optional means the text gave no usable setting, so missing, zero, negative and malformed values
// share one outcome. The tests read no real display or environment, because the inputs are passed
// in as strings.
TEST(DesktopDpi, XftDpiIsReadFromTheResourceString) {
  struct Case {
    const char* resources;
    std::optional<float> dpi;
  } const cases[] = {
      {"Xft.dpi:\t192\n", 192.0f},
      {"*customization:\t-color\nXft.dpi:\t144\nXft.antialias:\t1\n", 144.0f},
      {"Xft.dpi: 120.5", 120.5f},                 // no final line end
      {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192.0f},  // the last one counts, as in xrdb
      {"Xft.antialias:\t1\nXft.hinting:\t1\n", std::nullopt},
      {"Xft.dpix:\t192\n", std::nullopt},  // another resource
      {"Xft.dpi:\tlarge\n", std::nullopt},
      {"Xft.dpi:\t0\n", std::nullopt},
      {"Xft.dpi:\t-96\n", std::nullopt},
      {"Xft.dpi:\t192dpi\n", std::nullopt},
      {"Xft.dpi:\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PLATFORM_DpiFromResources(c.resources), c.dpi) << c.resources;
  }
}

// The first argument wins if it holds a usable number: "2" with "1" gives 2 * 96 = 192. Unusable
// text such as "abc" falls through to the second, so "1.5" gives 144.
TEST(DesktopDpi, ScaleFactorsAreTimes96GtkFirst) {
  struct Case {
    const char* gdk;
    const char* qt;
    std::optional<float> dpi;
  } const cases[] = {
      {"2", nullptr, 192.0f},           {nullptr, "1.5", 144.0f},     {"2", "1", 192.0f},
      {"abc", "1.5", 144.0f},           {"0", nullptr, std::nullopt}, {"", "", std::nullopt},
      {nullptr, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PLATFORM_DpiFromScale(c.gdk, c.qt), c.dpi)
        << (c.gdk ? c.gdk : "(unset)") << " " << (c.qt ? c.qt : "(unset)");
  }
}

}  // namespace
