// The root of the search: its move list, persisting from iteration to iteration, and its result.
#pragma once

#include <cstdint>

#include "board/types.h"

// The first entry of the root move list after a search: a real move, or MatedMarker or
// StalemateMarker when the root has no legal move.
extern Move rootBestMove;
extern std::int16_t rootBestScore;
