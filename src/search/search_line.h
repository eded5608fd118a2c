// The principal variation as the search proved it, node by node.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/search_plies.h"

// One line per distance from the root: the best move of the node there and the line below it.
// The table's line (pv_text) is the same where it survives, but replacement takes moves out of
// it, and a mate read from it then ends before the mate.
struct SearchLine {
    int length;
    // Whether the table's line may continue where this one ends: a node that took the table's
    // result, or kept its best move only there (a window the table had narrowed). Not past a
    // draw by rule, a quiescence leaf or a standing pat, where the search itself stopped.
    bool tableContinues;
    Move moves[SearchPlyCount];
};

// One more than the records: a node at the last record may read the line below it.
extern SearchLine searchLines[SearchPlyCount + 1];

// On entering a node at this distance.
inline void startLine(int distance, bool tableContinues) {
    searchLines[distance].length = 0;
    searchLines[distance].tableContinues = tableContinues;
}

// The node's best move so far and the line the child just found below it.
inline void extendLine(int distance, Move move) {
    SearchLine& line = searchLines[distance];
    const SearchLine& below = searchLines[distance + 1];
    line.moves[0] = move;
    int length = below.length;
    if (length > SearchPlyCount - 1) length = SearchPlyCount - 1;
    for (int i = 0; i < length; ++i) line.moves[i + 1] = below.moves[i];
    line.length = length + 1;
    line.tableContinues = below.tableContinues;
}

// A node with an exact result (`score`, as the search has it at this distance) keeps its line
// for the current position, so that a node of a later search that takes that result from the
// table can take the line with it. `recallLine` gives the node at this distance the
// line kept for the current position, if it is the line of the result the table gave: the
// same first move (the table's move) and the same score. A mate's line outlasts, for a few of
// the table's generations, the lines of other positions in its slot that are no mate.
void rememberLine(int distance, std::int16_t score);
void recallLine(int distance, Move hashMove, std::int16_t score);

// The line of the last root search for its score, at most `plies` moves into `moves`: the
// moves the search proved, continued by the table's where the search took the table's word
// (all of it when the root did). A mate's line is at most the mate's length, follows the table
// only through positions the table scores as that mate, stops before a position where the game
// would end by a draw rule (as GamePvLength stops it), and has its missing plies found again:
// the last three or fewer by trying every move, longer ones within a budget, by trying every
// move or by following the positions the table scores as the mate. Returns how many. Plays the
// moves on the live position and takes them back; runs only while no search runs.
int SearchedLine(Move* moves, int plies, int rootScore);

// The same from the table alone: the table's line for the live position and its score.
int TableLine(Move* moves, int plies, int rootScore);
