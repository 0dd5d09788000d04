// Test and benchmark hooks of the server browser.
#pragma once

#include <cstdint>
#include <string>

#include "net/packet.h"

// Lists a server in the open browser as an answer to its search would, under `address`; no
// effect without an open browser. For filling a browser with more servers than a test can run.
void MULTI_ListServerForTests(const std::string& address,
                              const NetQueryData& query_data,
                              std::uint32_t ping);
