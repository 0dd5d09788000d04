// File-system services for replacing a file safely: link resolution, an exclusive temporary
// file beside a target, atomic replacement and removal.
#pragma once

#include <optional>
#include <string>

// The path a symbolic link chain finally names (relative link targets taken against the link's
// own directory); `path` itself when it is not a link or on systems without links.
std::string PLATFORM_ResolveLink(const std::string& path);

// Creates a new, empty file with a unique name in the directory of `target` (the working
// directory when `target` has none) and returns its path. None when `target` exists but may not
// be written, or no file can be created there.
std::optional<std::string> PLATFORM_CreateReplacementFile(const std::string& target);

// Moves `source` over `target` in one step, replacing it when it exists; a replaced file's
// permissions are kept. On POSIX the data of `source` is flushed to disk first. False when the
// move failed; both files are then as they were.
bool PLATFORM_ReplaceFile(const std::string& source, const std::string& target);

// Removes a file; false when it could not be removed.
bool PLATFORM_RemoveFile(const std::string& path);
