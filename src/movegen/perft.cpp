// Counting the legal move paths below the live position.
#include "movegen/perft.h"

#include <cassert>

#include "board/check.h"
#include "board/consistency.h"
#include "board/position.h"
#include "movegen/generators.h"
#include "movegen/make_move.h"
#include "movegen/ply_record.h"

namespace {

// Perft keeps its own records, one per ply of the line, and writes its lists to the move stack.
PlyRecord perftRecords[PlyRecordCount];
PlyRecord* perftCursor = perftRecords;

// Generates the moves of the node at perftCursor into the move stack after its parent's list.
// False when the move that led here left the mover's king capturable.
bool prepareNode() {
    assert(positionIsConsistent("at a perft node"));
    PlyRecord& ply = *perftCursor;
    ply.listStart = perftCursor == perftRecords ? moveStack : perftCursor[-1].listEnd;
    ply.listEnd = moveGenerators[2 * AllMoves + sideToMove](ply.listStart, nullptr);
    if (ply.listEnd == nullptr) return false;
    writeSnapshot(ply);  // after the generator, whose castling confirmation belongs to the node
    return true;
}

std::uint64_t countLeaves(int depth);

// Plays one move of the prepared node at perftCursor and counts the leaves depth - 1 plies below
// the position it leads to. False, with nothing counted, when the move was illegal.
// A leaf needs no move list: its move was legal unless it left the mover's king (all three
// squares of a fresh castling's marker) attacked, which is exactly when the generator of the
// leaf would have found a king capture.
bool countMove(Move move, int depth, std::uint64_t& nodes) {
    makeMove(move, *perftCursor);
    bool legal;
    if (depth == 1) {
        assert(positionIsConsistent("at a perft leaf"));
        legal = !kingAttacked(sideToMove ^ 1);
        nodes = legal ? 1 : 0;
    } else {
        ++perftCursor;
        legal = prepareNode();
        nodes = legal ? countLeaves(depth - 1) : 0;
        --perftCursor;
    }
    unmakeMove(move, *perftCursor);
    return legal;
}

// Leaves depth plies below the prepared node at perftCursor.
std::uint64_t countLeaves(int depth) {
    const PlyRecord& ply = *perftCursor;
    std::uint64_t total = 0;
    for (const ScoredMove* entry = ply.listStart; entry != ply.listEnd; ++entry) {
        std::uint64_t nodes;
        countMove(entry->move, depth, nodes);
        total += nodes;
    }
    return total;
}

}  // namespace

std::int64_t perft(int depth) {
    perftCursor = perftRecords;
    if (!prepareNode()) return -1;
    return depth == 0 ? 1 : std::int64_t(countLeaves(depth));
}

int perftDivide(int depth, RootMoveCount* counts) {
    perftCursor = perftRecords;
    if (!prepareNode()) return -1;
    int written = 0;
    const PlyRecord& root = perftRecords[0];
    for (const ScoredMove* entry = root.listStart; entry != root.listEnd; ++entry) {
        std::uint64_t nodes;
        if (countMove(entry->move, depth, nodes)) counts[written++] = {entry->move, nodes};
    }
    return written;
}
