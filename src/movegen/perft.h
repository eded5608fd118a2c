// Counting the legal move paths below the live position with the engine's own generators and
// make and unmake: the check on move generation.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "movegen/ply_record.h"

// Every ply of the line needs a record; the root takes the first.
inline constexpr int MaxPerftDepth = PlyRecordCount - 1;

struct RootMoveCount {
    Move move;
    std::uint64_t nodes;
};

// The number of legal positions depth plies below the live position (1 for depth 0), or -1
// when the live position itself is illegal (the side to move can take the opponent's king).
// A move counts as legal when the opponent's generator, run after it, finds no king capture;
// that is also how castling out of, through or into check is refused. Uses the move stack
// from entry 0, so no search may be running. depth is at most MaxPerftDepth.
std::int64_t perft(int depth);

// The same for depth >= 1, split by root move: writes one entry per legal root move, in
// generation order, into counts (room for MoveListCapacity entries) and returns how many it
// wrote, or -1 when the live position is illegal.
int perftDivide(int depth, RootMoveCount* counts);
