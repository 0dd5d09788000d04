// Recent and favourite servers: the tool's own file in the per-user preference directory, kept
// across runs, never in the game's configuration files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How many distinct addresses the recent list keeps, newest first.
inline constexpr std::size_t MULTI_RECENT_SERVERS = 10;
// More favourites than this make the file one that was not written by the tool.
inline constexpr std::size_t MULTI_MAX_FAVOURITE_SERVERS = 100;

struct ServerHistory {
  std::vector<std::string> recent;      // newest first, distinct, at most MULTI_RECENT_SERVERS
  std::vector<std::string> favourites;  // in the order they were marked, distinct
};

// The file's text: a comment line, then one "recent ADDRESS" or "favourite ADDRESS" line each.
// None for a text the tool would not have written (unknown or malformed lines, addresses with
// spaces or control bytes or longer than an address text can be, too many entries, a text too
// long for such a file). Blank lines, comment lines ("#") and CR before LF are accepted.
std::optional<ServerHistory> MULTI_ParseServerHistory(std::string_view text);
std::string MULTI_FormatServerHistory(const ServerHistory& history);

// The file: "setup-servers.txt" in the per-user preference directory; empty when the system has
// no such directory.
std::string MULTI_ServerHistoryPath();

// The lists as loaded on first use in this run, with the changes made since. A missing file
// gives empty lists; a file that cannot be read or parsed gives empty lists and a warning on
// standard error, and is replaced by the next save.
const ServerHistory& MULTI_ServerHistory();
// Puts `address` first in the recent list (moving it there if listed, dropping the oldest beyond
// MULTI_RECENT_SERVERS) and saves the file.
void MULTI_NoteServerConnected(const std::string& address);
bool MULTI_IsFavouriteServer(const std::string& address);
// Marks or unmarks `address` as a favourite and saves the file.
void MULTI_ToggleFavouriteServer(const std::string& address);
// Favourites, then recent addresses that are no favourite: each address once.
std::vector<std::string> MULTI_KnownServers();
