// The program's argument list, option lookups and response-file expansion.
#pragma once

#include <vector>

// Entry 0 is the program path. Entries point into the strings the entry received, into
// response-file buffers (kept for the whole run) or at fixed option texts; they are never copied.
int ARG_Count();
const std::vector<const char*>& ARG_List();

// Stores the argument list the program entry received.
void ARG_SetList(int argc, char** argv);
// Replaces the whole list (rearrangements; tests). The strings must outlive the run.
void ARG_SetList(std::vector<const char*> list);

// The most entries response-file expansion lets the list hold, program path included.
inline constexpr int ARG_MAX_EXPANDED = 100;

// First index i >= 1 with i < ARG_Count() - n whose argument equals `name` ignoring letter case,
// so that at least n arguments follow it; 0 when there is none.
int ARG_FindWithValues(const char* name, int n);
// ARG_FindWithValues(name, 0).
int ARG_Find(const char* name);
// Whether ARG_Find finds `name`.
bool ARG_Present(const char* name);

// Expands "@file" arguments and "-response file" pairs; run once at start.
void ARG_ExpandResponseFiles();
// Replaces the argument at `position` by the words of the file at `path`. A missing file prints
// "\nNo such response file!" and exits with status 1; a list past ARG_MAX_EXPANDED is fatal.
void ARG_LoadResponseFile(int position, const char* path);

// Entry 0 after its last path separator (the whole entry when it has none); "" when the list
// is empty.
const char* ARG_ProgramName();
