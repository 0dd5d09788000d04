// Test seam of the zone allocator: exhaustion without exhausting the machine.
#pragma once

#include <cstddef>

#include "zone.h"

// Replaces the C library allocator used for blocks; null restores std::malloc.
void Z_SetAllocator(void* (*allocate)(std::size_t));

// Most recently allocated block of `tag`, or null.
const ZoneBlock* Z_Head(int tag);
