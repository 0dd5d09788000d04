// Benchmarks inside the tool's own code: one pass of the main loop with the heaviest stack of
// windows against the floor's upload and present, and the CPU time of a LAN server search.
#pragma once

namespace bench {

// The tool's start-up up to its first pass, for `game`, with the present hook counting frames.
void StartTool(const char* game);

// Prints loop_* figures; `blocks` alternating blocks of `passes` tool passes and floor frames.
void LoopBench(int blocks, int passes);
// Prints search_* figures: a whole LAN search against two loopback servers.
void SearchBench();

}  // namespace bench
