// file: addresses of local directories and files, and back: how the help pages beside the
// program are named to a browser. Pure text, so that every system builds and tests both forms.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

// A file: address naming the directory `path` (written with `separator` between its names),
// ending in a slash. Every byte but letters, digits and "-._~" is percent-encoded (blanks, and
// letters beyond ASCII as their UTF-8 bytes). With backslashes as separators, C:\dir becomes
// file:///C:/dir/ and \\server\share becomes file://server/share/.
std::string PLATFORM_FileAddress(std::string_view path, char separator = PLATFORM_PATH_SEPARATOR);

// The local path a file: address names, written with `separator`, its percent-encoded bytes
// decoded: the reverse of PLATFORM_FileAddress (file:///C:/dir/x.html is C:\dir\x.html with
// backslashes, file:///usr/x.html is /usr/x.html with slashes). None for any other address, and
// for an encoding that is cut short or names a byte 0.
std::optional<std::string> PLATFORM_PathOfFileAddress(std::string_view address,
                                                      char separator = PLATFORM_PATH_SEPARATOR);
