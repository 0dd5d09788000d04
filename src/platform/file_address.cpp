#include "platform/file_address.h"

namespace {

constexpr std::string_view kScheme = "file://";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

bool IsDrive(std::string_view text) {
  const bool letter =
      !text.empty() && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
  return letter && text.size() >= 2 && text[1] == ':';
}

}  // namespace

std::string PLATFORM_FileAddress(std::string_view path, char separator) {
  std::string address(kScheme);
  const bool backslashes = separator == '\\';
  const auto is_separator = [&](char c) { return c == separator || (backslashes && c == '/'); };
  std::string_view rest = path;
  if (backslashes && rest.size() >= 2 && is_separator(rest[0]) && is_separator(rest[1])) {
    // The server of \\server\share is the address's host.
    rest.remove_prefix(2);
  } else if (!rest.empty() && !is_separator(rest[0])) {
    // A drive starts the address's path after a slash of its own.
    address += '/';
  }
  constexpr std::string_view kUnreserved =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
  constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (is_separator(c)) {
      address += '/';
    } else if (kUnreserved.find(c) != std::string_view::npos ||
               (c == ':' && backslashes && i == 1 && IsDrive(rest))) {
      address += c;
    } else {
      // '%', '#' and '?' too: nothing of the path may be read as an encoding, a fragment or a
      // query.
      const auto byte = static_cast<unsigned char>(c);
      address += '%';
      address += kHex[byte >> 4];
      address += kHex[byte & 0x0F];
    }
  }
  if (address.back() != '/') {
    address += '/';
  }
  return address;
}

std::optional<std::string> PLATFORM_PathOfFileAddress(std::string_view address, char separator) {
  if (!address.starts_with(kScheme)) {
    return std::nullopt;
  }
  address.remove_prefix(kScheme.size());
  std::string path;
  if (!address.starts_with('/')) {
    // A host: a share on that server.
    path.assign(2, separator);
  } else if (separator == '\\' && IsDrive(address.substr(1))) {
    address.remove_prefix(1);
  }
  for (std::size_t i = 0; i < address.size(); ++i) {
    const char c = address[i];
    if (c == '/') {
      path += separator;
    } else if (c != '%') {
      path += c;
    } else {
      const int high = i + 2 < address.size() ? HexDigit(address[i + 1]) : -1;
      const int low = high >= 0 ? HexDigit(address[i + 2]) : -1;
      if (low < 0 || (high == 0 && low == 0)) {
        return std::nullopt;
      }
      path += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  return path;
}
