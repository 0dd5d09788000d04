// Test-only switches of the file services.
#pragma once

// Whether a save may use a scratch file without a name (Linux O_TMPFILE). Tests turn it off to
// exercise the named scratch files that systems without it get.
void PLATFORM_SetUnnamedScratchForTests(bool enabled);
