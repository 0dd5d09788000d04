// Test-only hooks of the configuration store.
#pragma once

#include <string>

// Tests: sets the configuration directory prefix without creating anything.
void CFG_SetConfigDirForTests(const std::string& dir);
