// The memory a GUI allows the engine's tables, shared out among them.
#pragma once

#include <cstddef>

// All tables together take at most `totalMegabytes`: the pawn cache its fixed share, the
// transposition table the largest power of two of megabytes left (1 at least), empty. Only
// while no search runs. Returns the transposition table's megabytes.
std::size_t SetTableMemory(std::size_t totalMegabytes);
