// Stand-in for the desktop calls of the launch code in the Windows build without SDL: message
// boxes are recorded instead of drawn, so that tests can see what the user would have seen.
#pragma once

#include <string>
#include <vector>

// Everything the launch code asked of the desktop, in order.
std::vector<std::string>& UI_StandinLog();
