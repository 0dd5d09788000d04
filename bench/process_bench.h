// Benchmarks that start the built tool and the floor program as processes: time to the first
// frame, peak memory at the main menu, and CPU time while the main menu sits idle.
#pragma once

#include <string>

namespace bench {

// `pairs` runs of each, paired run by run in alternating order; prints startup_* and memory_*.
void StartupAndMemoryBench(const std::string& tool, const std::string& floor, int pairs);
// The tool at its main menu with no input for `seconds`; prints idle_cpu_ms and idle_frames.
void IdleBench(const std::string& tool, int seconds);

// Prints keys_* figures: the tool's CPU per key press at the main menu, typed through the X
// server and measured from outside the process, `blocks` blocks of `keys` presses.
void KeysBench(const std::string& tool, int blocks, int keys);

}  // namespace bench
