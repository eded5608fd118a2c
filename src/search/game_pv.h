// The principal variation as the game can follow it: a line shown to a GUI ends where the game
// would end.
#pragma once

#include <cstddef>

#include "board/types.h"

// How many of the moves, played one after another from the live position (the game's, with the
// game's history on the ply stack), belong to the line a GUI is shown. The line stops with the
// move that brings a position a second time on the line (the root counting as part of it) or a
// third time counting the game, with the move that mates or stalemates, with the move after
// which a hundred reversible half-moves stand (the fifty-move draw), and before the first
// move that is not legal, or where a PlayedLine has no room left. Leaves the position as it
// found it; runs only while no search runs.
int GamePvLength(const Move* moves, int count);

// Whether the game ends by a draw rule in the live position, reached by a line from a root at
// ply stack index `rootIndex`, as GamePvLength ends a line there: a second occurrence on the line
// (the root counting), a third counting the game, or a hundred reversible half-moves. The caller
// tells a mate apart, which ends the line all the same.
bool EndsGameLineByRule(std::ptrdiff_t rootIndex);
