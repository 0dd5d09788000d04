// Host-name lookups through the system's resolver, callable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The first IPv4 address of `host`, in network byte order; none when it does not resolve. May
// block for as long as the resolver's time-outs allow. Reentrant (unlike gethostbyname), so
// lookups on several threads run side by side. On Windows the sockets library must have been
// started (SDL_net's initialisation does it).
std::optional<std::uint32_t> PLATFORM_LookUpIPv4(const std::string& host);
