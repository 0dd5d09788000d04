// File services of the tool: reading without ever waiting, saving onto any kind of target without
// losing the old file, syncing and removing. Paths are UTF-8 on Windows and are opened there with
// the system's wide-character calls, so any letters work.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Text mode writes and reads the platform's own line ends (CR LF on Windows); binary keeps bytes.
enum class PlatformFileMode { Binary, Text };

// Opens an existing file for reading; the caller closes the stream. Opening never waits: only a
// regular file (or a directory, which then fails on reading as the C library has it) is opened.
// A FIFO, socket or device is refused exactly like a missing file: null, errno ENOENT.
std::FILE* PLATFORM_OpenForReading(const std::string& path, PlatformFileMode mode);

// Writes `content` as the file `path`, following links to the file they name:
// - a regular file with one name (or a new file) is replaced by a complete new file written
//   beside it, which takes over its owner, group and mode: whenever the process dies, the target
//   holds its old content or the new content in full; scratch files left by saves that were
//   killed are removed by a later save in that directory;
// - a regular file that has further hard links, whose owner cannot be carried over, or whose
//   directory takes no new entries is written in place: every name and attribute stays, a full
//   disk leaves the old content, but a save killed half-way may leave a mixture;
// - a character device (such as /dev/null) is written in place; a FIFO, socket, block device or
//   directory is left alone;
// - a link that leads to itself, or a chain too long to follow, is left alone.
// False when nothing or not all of it was written.
bool PLATFORM_SaveFile(const std::string& path, std::string_view content, PlatformFileMode mode);

// Flushes the stream, forces its data to disk and closes it; false when any step failed.
bool PLATFORM_CloseSynced(std::FILE* stream);

// Removes a file (a link itself, never what it names); false when it could not be removed.
bool PLATFORM_RemoveFile(const std::string& path);
