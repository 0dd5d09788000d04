// Reading a window back from the text screen: every line of it, or the rows inside its frame.
#pragma once

#include <string>
#include <vector>

#include "ui/window.h"

// Each line of the window as last drawn, frame and shadowless edges included.
std::vector<std::string> WindowLines(const UiWindow* window);

// How the rows inside the frame are read.
enum class RowText {
  // Trailing blanks and frame-line ends cut, leading blanks kept so that indentation shows; a
  // separator keeps its title ("─ Music"), a plain rule reads as "─".
  kTrimmedEnd,
  // Blanks cut at both ends.
  kTrimmed,
  // Blanks cut at both ends and every run of blanks inside squeezed to one.
  kSqueezed,
};

// The text with blanks cut at both ends and every run of blanks inside squeezed to one.
std::string SqueezedText(const std::string& text);

// Draws the desktop, then reads each row between the window's top and bottom frame lines.
std::vector<std::string> InnerRows(const UiWindow* window, RowText text = RowText::kTrimmedEnd);
