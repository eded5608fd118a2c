// The transposition table: search results by position and side to move.
#pragma once

#include <cstdint>

// Written into every stored entry; setup sets it to 1, book entries carry 0.
extern std::uint16_t ttGeneration;

// Empties every slot of both halves.
void clearTranspositionTable();
