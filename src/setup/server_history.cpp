// Recent and favourite servers: the tool's own file in the per-user preference directory, kept
// across runs, never in the game's configuration files.
#include "setup/server_history.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "misc.h"
#include "platform/files.h"
#include "state_reset.h"
#include "system.h"

namespace {

constexpr const char* kPreferenceApp = "quince-murk";
constexpr const char* kFileName = "setup-servers.txt";
constexpr const char* kHeader = "# Quince Murk Setup: recent and favourite servers\n";
constexpr std::string_view kRecentWord = "recent ";
constexpr std::string_view kFavouriteWord = "favourite ";
// The longest text an address of the network layer can have; a longer one was never ours.
constexpr std::size_t kLongestAddress = 126;
// Far more than the longest file the tool writes: a bigger one is not read at all.
constexpr std::size_t kLongestFile = 64 * 1024;

struct HistoryState {
  bool loaded = false;
  ServerHistory history;
};

HistoryState& State() {
  return STATE_Module<HistoryState, ResetOrder::kSetup>();
}

bool IsStorable(std::string_view address) {
  if (address.empty() || address.size() > kLongestAddress) {
    return false;
  }
  return std::all_of(address.begin(), address.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

bool Contains(const std::vector<std::string>& list, std::string_view address) {
  return std::find(list.begin(), list.end(), address) != list.end();
}

// One line without its end; false when it is no line the tool writes.
bool ParseLine(std::string_view line, ServerHistory* history) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  if (line.empty() || line.front() == '#') {
    return true;
  }
  std::vector<std::string>* list = nullptr;
  if (line.starts_with(kRecentWord)) {
    list = &history->recent;
    line.remove_prefix(kRecentWord.size());
  } else if (line.starts_with(kFavouriteWord)) {
    list = &history->favourites;
    line.remove_prefix(kFavouriteWord.size());
  } else {
    return false;
  }
  if (!IsStorable(line)) {
    return false;
  }
  if (!Contains(*list, line)) {
    list->emplace_back(line);
  }
  return true;
}

std::optional<std::string> ReadHistoryFile(const std::string& path, bool* missing) {
  std::FILE* file = PLATFORM_OpenForReading(path, PlatformFileMode::Binary);
  if (file == nullptr) {
    *missing = errno == ENOENT;
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= kLongestFile) {
    text.append(buffer, got);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    return std::nullopt;
  }
  return text;
}

void Load() {
  HistoryState& state = State();
  state.loaded = true;
  const std::string path = MULTI_ServerHistoryPath();
  if (path.empty()) {
    return;
  }
  bool missing = false;
  const std::optional<std::string> text = ReadHistoryFile(path, &missing);
  if (!text && missing) {
    return;
  }
  std::optional<ServerHistory> parsed;
  if (text) {
    parsed = MULTI_ParseServerHistory(*text);
  }
  if (!parsed) {
    std::fprintf(stderr, "Warning: ignoring the unreadable list of servers in %s\n", path.c_str());
    return;
  }
  state.history = std::move(*parsed);
}

ServerHistory& History() {
  if (!State().loaded) {
    Load();
  }
  return State().history;
}

void Save() {
  const std::string path = MULTI_ServerHistoryPath();
  if (path.empty()) {
    return;
  }
  const std::string text = MULTI_FormatServerHistory(History());
  if (!M_SaveBuffer(path, text.data(), text.size())) {
    std::fprintf(stderr, "Warning: could not save the list of servers in %s\n", path.c_str());
  }
}

}  // namespace

std::optional<ServerHistory> MULTI_ParseServerHistory(std::string_view text) {
  if (text.size() > kLongestFile) {
    return std::nullopt;
  }
  ServerHistory history;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (!ParseLine(line, &history)) {
      return std::nullopt;
    }
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  if (history.favourites.size() > MULTI_MAX_FAVOURITE_SERVERS) {
    return std::nullopt;
  }
  // An older tool may have kept more; the newest are the ones that count.
  if (history.recent.size() > MULTI_RECENT_SERVERS) {
    history.recent.resize(MULTI_RECENT_SERVERS);
  }
  return history;
}

std::string MULTI_FormatServerHistory(const ServerHistory& history) {
  std::string text = kHeader;
  for (const std::string& address : history.recent) {
    text.append(kRecentWord).append(address).append("\n");
  }
  for (const std::string& address : history.favourites) {
    text.append(kFavouriteWord).append(address).append("\n");
  }
  return text;
}

std::string MULTI_ServerHistoryPath() {
  const std::optional<std::string> preferences = I_PreferenceDirectory("", kPreferenceApp);
  if (!preferences) {
    return std::string();
  }
  return *preferences + kFileName;
}

const ServerHistory& MULTI_ServerHistory() {
  return History();
}

void MULTI_NoteServerConnected(const std::string& address) {
  // A text that the file could not hold (spaces, control bytes) is used for this connect only.
  if (!IsStorable(address)) {
    return;
  }
  std::vector<std::string>& recent = History().recent;
  std::erase(recent, address);
  recent.insert(recent.begin(), address);
  if (recent.size() > MULTI_RECENT_SERVERS) {
    recent.resize(MULTI_RECENT_SERVERS);
  }
  Save();
}

bool MULTI_IsFavouriteServer(const std::string& address) {
  return Contains(History().favourites, address);
}

void MULTI_ToggleFavouriteServer(const std::string& address) {
  std::vector<std::string>& favourites = History().favourites;
  if (Contains(favourites, address)) {
    std::erase(favourites, address);
  } else if (IsStorable(address) && favourites.size() < MULTI_MAX_FAVOURITE_SERVERS) {
    favourites.push_back(address);
  } else {
    return;
  }
  Save();
}

std::vector<std::string> MULTI_KnownServers() {
  std::vector<std::string> known = History().favourites;
  for (const std::string& address : History().recent) {
    if (!Contains(known, address)) {
      known.push_back(address);
    }
  }
  return known;
}
