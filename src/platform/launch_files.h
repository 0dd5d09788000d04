// Exclusive creation of the files a launch hands to the game in the shared temporary directory.
#pragma once

#include <cstdio>
#include <string>

// Creates `path` as a new file and opens it for writing in text mode. The name is never followed
// through a link, so a file or link planted under it cannot redirect the write. An entry already
// there that belongs to this user and is not a directory (a file left by an earlier run, or a
// link) is removed without touching what it may point to, and creation is tried once more.
// Null when the file could not be created that way; the caller owns the stream. Write through
// this stream only and close it with PLATFORM_CloseSynced: in a shared directory the name may be
// swapped for a link at any moment, so it is never opened again.
std::FILE* PLATFORM_CreateExclusiveFile(const std::string& path);
