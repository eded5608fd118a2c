// Per-ply search records, the move stack, killers, history and the search's control variables.
#pragma once

#include <cstdint>

// Cut-off counters by side to move and the move's from-to bits.
extern std::uint32_t historyTable[2][4096];

void clearHistoryTable();
