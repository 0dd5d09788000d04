// Fuzzes the reader of the recent and favourite servers' file, which anyone who can write the
// user's preference directory controls. Properties: a text is refused or gives at most 10 recent
// and 100 favourite addresses, each distinct and printable without blanks; what the tool writes
// for those lists it reads back unchanged.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "setup/server_history.h"

namespace {

void CheckList(const std::vector<std::string>& list, std::size_t most) {
  FUZZ_CHECK(list.size() <= most);
  FUZZ_CHECK(std::set<std::string>(list.begin(), list.end()).size() == list.size());
  for (const std::string& address : list) {
    FUZZ_CHECK(!address.empty() && address.size() <= 126);
    for (char c : address) {
      FUZZ_CHECK(c > ' ' && c < 0x7f);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<ServerHistory> history = MULTI_ParseServerHistory(text);
  if (!history) {
    return 0;
  }
  CheckList(history->recent, MULTI_RECENT_SERVERS);
  CheckList(history->favourites, MULTI_MAX_FAVOURITE_SERVERS);
  const std::optional<ServerHistory> again =
      MULTI_ParseServerHistory(MULTI_FormatServerHistory(*history));
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(again->recent == history->recent);
  FUZZ_CHECK(again->favourites == history->favourites);
  return 0;
}
