// The full-width search below the root.
#pragma once

#include <cstdint>

// Searches the position at plyCursor to `depth` (at least 1) remaining plies within
// (alpha, beta); the score is from the side to move's view. Every child is searched exactly one
// ply less deep, and at depth 1 the quiescence search takes over.
std::int16_t alphaBeta(int depth, std::int16_t alpha, std::int16_t beta);
