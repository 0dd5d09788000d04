// Reads the desktop's DPI setting from X resources and scale-factor variables.
#include "platform/desktop_dpi.h"

#include <cstdlib>
#include <string>

namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// A positive finite number filling the whole text, or none.
std::optional<float> PositiveNumber(std::string_view text) {
  // strtod needs a terminated string, which a view into the middle of the resources is not.
  const std::string value(Trim(text));
  if (value.empty()) {
    return std::nullopt;
  }
  char* end = nullptr;
  const double number = std::strtod(value.c_str(), &end);
  // Trailing text, as in "96dpi", stops strtod before the end and is refused; the negated
  // comparison also catches NaN, and the upper bound catches infinity.
  if (end != value.c_str() + value.size() || !(number > 0) || number > 10000) {
    return std::nullopt;
  }
  return static_cast<float>(number);
}

}  // namespace

std::optional<float> PLATFORM_DpiFromResources(std::string_view resources) {
  std::optional<float> dpi;
  while (!resources.empty()) {
    const auto end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    // A last line without a newline empties the view: npos + 1 would wrap to 0 and hand back the
    // same text for ever.
    resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
    const auto colon = line.find(':');
    if (colon != std::string_view::npos && Trim(line.substr(0, colon)) == "Xft.dpi") {
      // xrdb keeps the last of repeated names; so does this.
      dpi = PositiveNumber(line.substr(colon + 1));
    }
  }
  return dpi;
}

std::optional<float> PLATFORM_DpiFromScale(const char* gdk_scale, const char* qt_scale_factor) {
  // The first usable value wins: "2" in gdk_scale gives 192 whatever the other holds, while "abc"
  // there falls through, so that "1.25" in qt_scale_factor gives 120.
  for (const char* value : {gdk_scale, qt_scale_factor}) {
    if (value == nullptr) {
      continue;
    }
    if (const auto scale = PositiveNumber(value)) {
      return *scale * PLATFORM_BASE_DPI;
    }
  }
  return std::nullopt;
}
