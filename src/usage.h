// The short usage printed by "-help" and "--help".
#pragma once

#include <string_view>

// Whether "-help" or "--help" stands anywhere after the program path (any letter case).
bool USAGE_Requested();

// The usage: options, environment variables and where the files go, lines of at most 79
// characters, ending with a line end.
std::string_view USAGE_Text();
