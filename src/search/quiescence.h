// The search below the horizon, until the position is quiet.
#pragma once

#include <cstdint>

// The deepest level: its moves are valued by the static evaluation alone.
inline constexpr int DeepestQuiescenceDepth = -8;

// Searches the captures (or, in check, the evasions) of the position at plyCursor, whose move
// was the entry at the parent record's list cursor. depth is 0 just below the horizon and
// falls by one per level; the score is from the side to move's view.
std::int16_t quiescence(int depth, std::int16_t alpha, std::int16_t beta);
