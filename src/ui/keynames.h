// Short upper-case names by which keys are shown: the keyboard layout's name where it fits,
// otherwise a fixed table.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The name of key code key, or none. Enter and Escape always have their table names; other keys
// take the current layout's name of their physical key when it has at most six characters, all
// shown by code page 437, and otherwise the table's name.
std::optional<std::string> UI_KeyName(int key);

// Writes the text by which key is shown into buffer, always terminated within size bytes: the
// name in upper case (cut to size - 1 bytes), or "??<key code>" when the key has no name.
void UI_DescribeKey(int key, char* buffer, size_t size);

// The same text as UI_DescribeKey with a buffer of size bytes.
std::string UI_DescribeKey(int key, size_t size);
