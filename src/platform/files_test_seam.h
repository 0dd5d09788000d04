// Test-only switches of the file services.
#pragma once

#include <string>

// Whether a save may use a scratch file without a name (Linux O_TMPFILE). Tests turn it off to
// exercise the named scratch files that systems without it get.
void PLATFORM_SetUnnamedScratchForTests(bool enabled);

// Called with the scratch file's name (in the target's directory) when it is complete and about
// to be renamed over the target; null for none. Lets a test hold a save in progress.
void PLATFORM_SetBeforeScratchRenameForTests(void (*hook)(const std::string& scratch));
