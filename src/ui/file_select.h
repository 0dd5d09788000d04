// File selectors: a text input box for a path, with a hook for a native file dialog.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/input_box.h"
#include "ui/widget.h"

// An extension list whose only entry is this asks for a directory instead of a file.
inline constexpr char UI_DIRECTORY[] = "__directory__";

struct UiFileSelector : UiWidget {
  UiInputBox* inputbox = nullptr;  // owned; bound to the same variable
  int32_t size = 0;                // width given at creation
  std::string prompt;              // the title a native dialog would show
  std::vector<std::string> extensions;
};

UiFileSelector* UI_NewFileSelector(std::optional<std::string>* variable,
                                   int width,
                                   std::string prompt,
                                   std::vector<std::string> extensions);

// A native file dialog: shows the prompt, offers files with one of the extensions (or
// directories for a list holding only UI_DIRECTORY) and returns the chosen path, or nothing.
using UiFileDialogHook = std::optional<std::string> (*)(const std::string& prompt,
                                                        const std::vector<std::string>& extensions);

// Installs the dialog the selectors run (null removes it). The platform layer offers none on
// the supported systems, so without a hook the selectors are plain text input boxes.
void UI_SetFileDialogHook(UiFileDialogHook hook);

// Whether a native file dialog can be shown here (1) or not (0).
int UI_FileDialogAvailable();
// Runs the native dialog; the chosen path, or nothing (always nothing without a dialog).
std::optional<std::string> UI_RunFileDialog(const std::string& prompt,
                                            const std::vector<std::string>& extensions);
