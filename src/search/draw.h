// Draws by too little material, the fifty-move count and repetition.
#pragma once

#include <cstdint>

#include "board/types.h"

// Whether the live position is drawn: bare kings (or a single minor piece) without pawns, a
// hundred reversible half-moves, or `repeats` earlier occurrences of the position with the same
// side to move since the last irreversible move, found on the ply stack.
bool isDraw(std::uint8_t repeats);

// isDraw(repeats) for the position after `move` of the side to move, without making the move.
// Only quiet moves are examined: any other kind is irreversible and answers false.
bool isDrawAfterMove(Move move, std::uint8_t repeats);
