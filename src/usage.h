// The short usage printed by "-help" and "--help".
#pragma once

#include <string>

// Whether "-help" or "--help" stands anywhere after the program path (any letter case).
bool USAGE_Requested();

// The name the program was started as (quince-ulvar-setup, ...), without directory and without
// Windows' ".exe"; "quince-setup" when it has none.
std::string USAGE_ProgramName();

// The usage under that name: options, environment variables and where the files go, lines of at
// most 79 characters, ending with a line end.
std::string USAGE_Text();
