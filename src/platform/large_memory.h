// Large blocks of memory taken straight from the system: the transposition table.
#pragma once

#include <cstddef>

// A zeroed block of the given size, aligned to a page at least (to 2 MB on Linux, where the
// kernel is asked to back it with huge pages); null when the system has not that much to give.
// The pages are the system's zero pages until first written.
void* allocateLargeBlock(std::size_t bytes);
// Returns a block of allocateLargeBlock with the size it was asked for.
void freeLargeBlock(void* block, std::size_t bytes);
