// Per-ply search records, the move stack, killers, history and the search's control variables.
#pragma once

#include <cstdint>

// Cut-off counters by side to move and the move's from-to bits.
extern std::uint32_t historyTable[2][4096];

void clearHistoryTable();

// Per-search statistics, zeroed at the start of every search.
struct SearchCounters {
    std::uint32_t nodeCount;         // entries into the alpha-beta and root searches
    std::uint32_t qnodeCount;        // entries into the quiescence search
    std::uint32_t hashProbes;        // transposition-table probes
    std::uint32_t hashHits;          // probes that found the position
    std::uint32_t hashCuts;          // probes that ended their node
    std::uint32_t hashBoundUpdates;  // probes that narrowed alpha or beta
};

extern SearchCounters searchCounters;
