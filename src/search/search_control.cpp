// Variables through which the command side steers a running search.
#include "search/search_control.h"

// Holds the state that steers a search and decides by linear scan which root moves it tries: the
// limits filter the root list when it is built, linesSearched skips moves on each pass.
std::uint32_t iterationDepth;
std::atomic<std::uint8_t> abortSearch;
std::atomic<std::uint32_t> maxDepth;
std::atomic<std::uint8_t> failLow;
std::atomic<std::uint32_t> engineState{WaitingMove};
SearchLimits searchLimits;
LinesSearched linesSearched;

// Old entries stay in rootMoves; the zero count alone makes rootMoveAllowed accept every move.
void clearSearchLimits() {
    searchLimits.nodes = 0;
    searchLimits.mateMoves = 0;
    searchLimits.rootMoveCount = 0;
    searchLimits.multiPv = 1;
}

bool rootMoveAllowed(Move move) {
    if (searchLimits.rootMoveCount == 0) return true;
    for (int i = 0; i < searchLimits.rootMoveCount; ++i)
        if (searchLimits.rootMoves[i] == move) return true;
    return false;
}

// An empty list leaves nothing out, so a single-line search tries the whole root list.
bool leftOutAtRoot(Move move) {
    for (int i = 0; i < linesSearched.count; ++i)
        if (linesSearched.moves[i] == move) return true;
    return false;
}
