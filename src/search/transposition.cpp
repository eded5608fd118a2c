// The transposition table.
#include "search/transposition.h"

std::uint16_t ttGeneration;

void clearTranspositionTable() {}
