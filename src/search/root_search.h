// The root of the search: its move list, persisting from iteration to iteration, and its result.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/search_plies.h"

// The result is the first entry of the root move list (moveStack entry 0): the best move and
// its score after a completed root search, MatedMarker or StalemateMarker when the root has no
// legal move, and NoMove before any root list exists.
inline Move& rootBestMove = moveStack[0].move;
inline std::int16_t& rootBestScore = moveStack[0].score;

// Searches the live position to iterationDepth within (alpha, beta) and moves the best entry
// of the root list to the front. The list is built by the first call after the root record's
// list start was set to null, and reused, with the scores written into it, by later calls.
std::int16_t searchRoot(std::int16_t alpha, std::int16_t beta);
