// Which moves are legal, asked the way the search asks it: a move is legal when the
// opponent's generator, run after it, finds no king to capture (nor a castling's squares).
#pragma once

#include "board/types.h"

// These make and unmake moves on the live position, with lists and a record of their own, and
// leave it as they found it. So they belong to the main thread and run only while the search
// thread rests (no search running, or one paused where it cannot touch the position).

// Whether both kings stand on the board: a rejected setup leaves a position without them, in
// which nothing can be generated, searched or played.
bool positionIsPlayable();
// Writes the legal moves in generation order (room for MoveListCapacity) and returns how
// many; none when the side to move could take the opponent's king.
int legalMoves(Move* moves);
// Whether the side to move may play the move (the exact code, kind included).
bool isLegalMove(Move move);
// The first legal move in generation order; NoMove when there is none (or no playable position).
Move firstLegalMove();
// Whether the side to move's king is attacked.
bool sideToMoveInCheck();
