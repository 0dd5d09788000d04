// Fuzzes the split of an address text into host and port, as the resolver does before it asks
// for the host (nothing is resolved here). Properties: the host is the text before the first
// colon, or all of it; without a colon the port is the default; with one, the port is the C
// library's integer value of the rest, modulo 65536, whenever that value fits in an int.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "net/udp.h"

namespace {

// Whether atoi's value of `text` is defined: at most nine digits after blanks and a sign.
bool FitsInInt(const char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) {
    ++text;
  }
  if (*text == '+' || *text == '-') {
    ++text;
  }
  int digits = 0;
  while (std::isdigit(static_cast<unsigned char>(*text))) {
    ++text;
    ++digits;
  }
  return digits <= 9;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int default_port = static_cast<int>(FUZZ_TakeNumber(data, size, 2));
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* c_text = text.c_str();  // the resolver gets a C string

  const NetAddressText split = NET_SDL_SplitAddressText(c_text, default_port);
  const char* colon = std::strchr(c_text, ':');
  if (colon == nullptr) {
    FUZZ_CHECK(split.host == c_text);
    FUZZ_CHECK(split.port == default_port);
  } else {
    FUZZ_CHECK(split.host == std::string(c_text, colon));
    if (FitsInInt(colon + 1)) {
      FUZZ_CHECK(split.port == static_cast<std::uint16_t>(std::atoi(colon + 1)));
    }
  }
  FUZZ_CHECK(NET_SDL_SplitAddressText(nullptr, default_port).host.empty());
  return 0;
}
