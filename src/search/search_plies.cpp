// Per-ply search records, the move stack, killers, history and the search's control variables.
#include "search/search_plies.h"

#include <cstring>

std::uint32_t historyTable[2][4096];

void clearHistoryTable() { std::memset(historyTable, 0, sizeof historyTable); }

SearchCounters searchCounters;
