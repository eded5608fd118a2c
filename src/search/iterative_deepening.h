// One whole search of the live position, iteration by iteration.
#pragma once

#include <cstdint>

#include "board/types.h"

// The window of a search that knows nothing yet, and the aspiration half-width around the
// previous iteration's score.
inline constexpr int FullWindowAlpha = -8100;
inline constexpr int FullWindowBeta = 8099;
inline constexpr int AspirationHalfWidth = 30;
// Depth 1 is never searched on its own.
inline constexpr std::uint32_t FirstIteration = 2;

// The first iteration and its window.
struct SearchStart {
    std::uint32_t depth;
    int alpha;
    int beta;
};

// What the table's entry for the root, if any, says about where to start: an exact score of
// depth 2 or more starts one iteration deeper within the aspiration window around it, a bound
// narrows the full window, and a stored move that goes back to a position seen before in the
// game starts afresh within (0, 30), with the entry's depth cleared so that neither the root's
// probe nor the move played at the end takes the old verdict. Sets rootBestMove and
// rootBestScore to the entry's move and score.
SearchStart startFromTable();

struct HashEntry;
// The table's entry for the live position if its verdict still holds in the game: null when
// the table does not hold the position, or when its move goes back to a position seen before
// in the game (the search that stored it did not see that draw). For a front end that shows
// the table's knowledge before a search has run.
const HashEntry* trustedRootEntry();

// Searches the live position from depth 2 (or deeper, from the table's root entry) up to
// maxDepth, until a mate within the nominal depth, the end of the thinking time (engineState 0
// at the end of an iteration) or abortSearch. A game already drawn by rule is searched like any
// other. Returns the move to play, also left in rootBestMove with its score in rootBestScore:
// the best move of the last completed iteration with that iteration's score, or a move that
// failed high in the iteration in progress with the bound it reached; a table entry for the
// root never replaces it. With neither (an abort before any result, or no iteration to run)
// the table's move for the root when the table holds it, otherwise the first entry of the
// root list, which may be MatedMarker, StalemateMarker or NoMove; when that move goes back to
// a position seen before, the root move the table rates best is played instead, the
// repetition counting as 0. Logs every completed iteration with its principal variation.
Move iterativeDeepening();

// Set by a front end that shows the search's thinking (analysis, another protocol); null in
// play. The search thread calls it after each completed iteration, at the root, with the
// iteration's depth and its score from the side to move's view; the line and the counts are
// the front end's to read then.
using IterationListener = void (*)(std::uint32_t depth, int score);
extern IterationListener iterationListener;
// Which line the listener is called for: 0 in a search of one line, k for the k-th best of a
// multi-line one (searchLimits.multiPv above 1), whose lines come best first after each
// iteration. For a further line the root's move is the front of the root list then, and the
// searched line is that line's.
extern int iterationLine;
