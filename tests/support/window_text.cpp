// Windows read back from the text screen.
#include "support/window_text.h"

#include "support/screen_text.h"
#include "ui/desktop.h"
#include "ui/window.h"

namespace {

// Reads windows back as strings by passing their position and size to ScreenText, then trims the
// rows in the way the caller chose. WindowLines takes the screen as it stands, whereas InnerRows
// redraws the desktop first.
constexpr char kRule[] = "─";

// Cuts spaces and whole rule characters, which take several bytes each in UTF-8, so no partial
// character is left. "─ Music ───" gives "─ Music", "────" gives "─" and a blank row gives an
// empty string.
std::string TrimmedEnd(std::string text) {
  const std::string rule = kRule;
  bool ruled = false;
  while (!text.empty() && (text.back() == ' ' || text.ends_with(rule))) {
    ruled = ruled || text.back() != ' ';
    text.resize(text.size() - (text.back() == ' ' ? 1 : rule.size()));
  }
  return text.empty() && ruled ? rule : text;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    return "";
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Read(const std::string& row, RowText text) {
  switch (text) {
    case RowText::kTrimmed:
      return Trimmed(row);
    case RowText::kSqueezed:
      return SqueezedText(row);
    case RowText::kTrimmedEnd:
      break;
  }
  return TrimmedEnd(row);
}

}  // namespace

std::string SqueezedText(const std::string& text) {
  std::string squeezed;
  for (char c : Trimmed(text)) {
    // A space is added only after a non-space, so "a   b" becomes "a b".
    if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') {
      squeezed += c;
    }
  }
  return squeezed;
}

std::vector<std::string> WindowLines(const UiWindow* window) {
  std::vector<std::string> lines;
  for (int row = 0; row < window->window_h; ++row) {
    lines.push_back(ScreenText(window->window_x, window->window_y + row, window->window_w));
  }
  return lines;
}

std::vector<std::string> InnerRows(const UiWindow* window, RowText text) {
  UI_DrawDesktop();
  std::vector<std::string> rows;
  // Skips the top and bottom frame lines, and one column at each side: a window 10 high and 20
  // wide gives 8 rows of 18 cells.
  for (int row = 1; row < window->window_h - 1; ++row) {
    rows.push_back(
        Read(ScreenText(window->window_x + 1, window->window_y + row, window->window_w - 2), text));
  }
  return rows;
}
