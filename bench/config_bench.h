// Loading and saving a main and an extra configuration file of 10,000 lines each, against plain
// stdio reading and writing the same bytes.
#pragma once

#include <string>

namespace bench {

// Works in `dir`; prints config_* figures from `rounds` alternating rounds.
void ConfigBench(const std::string& dir, int rounds);

}  // namespace bench
