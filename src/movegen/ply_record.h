// The records that make and unmake work with: the undo snapshot of a node, its move list, and
// the storage every list of a line of play is written into.
#pragma once

#include <cstdint>

#include "board/types.h"

// The longest list a generator can write for any board setup can produce, not only for
// positions reachable in a game: setup accepts any number of men. With m men of the side to
// move, each man has at most 27 targets (a queen in the centre; a king has 8 steps plus two
// castlings, a pawn 3 targets times 4 promotions), and every target is one of the 64 - m squares
// that hold no man of its own. So a list holds at most max over m of m * min(27, 64 - m).
inline constexpr int MoveListCapacity = [] {
    int most = 0;
    for (int men = 1; men <= 64; ++men) {
        const int targets = 64 - men < 27 ? 64 - men : 27;
        // A promoting pawn writes four entries per target, never more than 12 in all.
        const int entries = targets < 3 ? 4 * targets : (targets < 12 ? 12 : targets);
        if (men * entries > most) most = men * entries;
    }
    return most;
}();
static_assert(MoveListCapacity == 999, "37 men with 27 targets each");
static_assert(MoveListCapacity >= 218, "at least the most legal moves of any chess position");

// Records of one line of play: the search's root, up to 62 alpha-beta plies and 9 quiescence
// plies at its deepest iteration.
inline constexpr int PlyRecordCount = 72;
// Each ply's list starts where its parent's ends, so the deepest line of the longest lists
// must fit.
inline constexpr int MoveStackCount = PlyRecordCount * MoveListCapacity;

// The undo record of one node. The snapshot fields (savedOccupied .. savedEpSquare) are
// written once per node, after its list is generated and before its first move; unmakeMove
// restores the position from them and from what makeMove writes here.
struct PlyRecord {
    Bitboard savedOccupied;
    Bitboard savedOwnMen;  // colourSet of the side to move
    Bitboard savedManSet;  // pieceSet of the moving man before the move (written by makeMove)
    Bitboard savedOccupiedR90;
    Bitboard savedOccupiedA1H8;
    Bitboard savedOccupiedA8H1;
    HashKey savedHashKey;
    HashKey savedPawnKey;
    std::uint16_t savedCastling;
    std::uint8_t savedEpSquare;
    PieceCode capturedMan;       // written by makeMove
    std::int8_t materialChange;  // written by makeMove
    std::int16_t pieceSumChange[2];  // the move's change of each band of pieceSums (makeMove)
    ScoredMove* listStart;       // null until the list exists
    ScoredMove* listCursor;      // the entry being searched
    ScoredMove* listEnd;
};

// Lists of a line of play, each starting where its parent's ends. Only one user at a time:
// the search, or perft while no search runs.
extern ScoredMove moveStack[MoveStackCount];

// Copies the snapshot fields of the live position into the record.
void writeSnapshot(PlyRecord& record);
