// Which moves of the game position are legal, asked the way the search asks it: a move is
// legal when the opponent's generator, run after it, finds no king to capture.
#pragma once

#include "board/types.h"

// These use the root search record and the move stack from its first entry, so no search may
// be running; they leave the position as they found it.

// Whether both kings stand on the board: a rejected setup leaves a position without them, in
// which nothing can be generated, searched or played.
bool positionIsPlayable();
// Whether the side to move may play the move (the exact code, kind included).
bool isLegalMove(Move move);
// Writes the legal moves in generation order (room for MoveListCapacity) and returns how many.
int legalMoves(Move* moves);
// The first legal move in generation order; NoMove when there is none (or no playable position).
Move firstLegalMove();
// Whether the side to move's king is attacked.
bool sideToMoveInCheck();
