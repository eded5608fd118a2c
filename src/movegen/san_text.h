// Standard algebraic notation of moves, as GUIs and PGN readers expect a line of play.
#pragma once

#include <string>

#include "board/types.h"

// The longest SAN a move can have: "Qa1xh8+" is seven, "exd8=Q#" too; room for the NUL.
inline constexpr int SanTextSize = 8;

// Writes the SAN of a legal move of the live position ("Nf3", "exd5", "O-O", "e8=Q+", "Qh5#")
// and returns a pointer to the closing NUL. The position is left as it was. Like the other
// legal-move questions, only while nothing else plays on the live position.
char* MoveToSan(char* buffer, Move move);

// The moves, played in turn from the live position, as SAN separated by blanks. It stops at the
// first move that is not legal where it is played (or where a PlayedLine has no room left).
// The position is left as it was.
std::string SanLine(const Move* moves, int count);
