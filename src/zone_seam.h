// Test seam of the zone allocator: exhaustion without exhausting the machine.
#pragma once

#include <cstddef>

// Replaces the C library allocator used for blocks; null restores std::malloc.
void Z_SetAllocator(void* (*allocate)(std::size_t));
