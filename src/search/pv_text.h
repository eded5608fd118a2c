// The principal variation as the transposition table holds it, for the search's log.
#pragma once

#include "board/types.h"

// DeepestIteration (63) plies of at most six characters ("e7e8q "), or 62 of them and the
// stalemate ending, and the closing NUL.
inline constexpr int PvTextSize = 400;

// Writes into buffer (PvTextSize bytes for DeepestIteration plies) the table's moves for the
// current position and its successors, at most `plies` of them, each followed by a blank. The
// line ends early with "NOE " where it leaves the table, "# " at a mated position and
// "1/2 - 1/2 (stalemate)" at a stalemate, and without a word before a move the position cannot
// play. The moves are played on the live position and taken back.
void PvText(char* buffer, int plies);

// The same line as moves: writes at most `plies` of them and returns how many. Only the moves;
// where the text ends early, so does this line.
int PvLine(Move* moves, int plies);

// The same for a line that starts with `first`, a move of the side to move, followed by the
// table's moves after it: `plies` in all.
void PvTextAfter(char* buffer, Move first, int plies);

// The plies of the line logged and shown for a score found at this depth: the depth, or for a
// mate the whole way to it, which the table can hold past that depth; at most DeepestIteration.
int PvPlies(int score, int depth);
