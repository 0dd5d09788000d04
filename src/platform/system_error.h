// The system's own words for why a file or process call failed, for the messages the user sees.
#pragma once

#include <string>

// The reason the last failed system call gave: GetLastError on Windows, errno elsewhere. Read it
// right after the failure, before anything else can replace it.
std::string PLATFORM_LastErrorText();

// The C library's text for an errno value (the streams of the C library set errno on every
// system).
std::string PLATFORM_ErrnoText(int error);
