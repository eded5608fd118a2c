// Counting the legal move paths below the live position.
#include "movegen/perft.h"

#include <cassert>

#include "board/check.h"
#include "board/consistency.h"
#include "board/position.h"
#include "movegen/generators.h"
#include "movegen/make_move.h"
#include "search/search_plies.h"

namespace {

// Generates the moves of the node at plyCursor into the move stack after its parent's list.
// False when the move that led here left the mover's king capturable.
bool prepareNode() {
    assert(positionIsConsistent("at a perft node"));
    SearchPly& ply = *plyCursor;
    ply.listStart = plyCursor == searchPlies ? moveStack : plyCursor[-1].listEnd;
    ply.listEnd = moveGenerators[2 * AllMoves + sideToMove](ply.listStart, nullptr);
    if (ply.listEnd == nullptr) return false;
    writeSnapshot(ply);  // after the generator, whose castling confirmation belongs to the node
    return true;
}

std::uint64_t countLeaves(int depth);

// Plays one move of the prepared node at plyCursor and counts the leaves depth - 1 plies below
// the position it leads to. False, with nothing counted, when the move was illegal.
// A leaf needs no move list: its move was legal unless it left the mover's king (all three
// squares of a fresh castling's marker) attacked, which is exactly when the generator of the
// leaf would have found a king capture.
bool countMove(Move move, int depth, std::uint64_t& nodes) {
    makeMove(move);
    bool legal;
    if (depth == 1) {
        assert(positionIsConsistent("at a perft leaf"));
        legal = !kingAttacked(sideToMove ^ 1);
        nodes = legal ? 1 : 0;
    } else {
        ++plyCursor;
        legal = prepareNode();
        nodes = legal ? countLeaves(depth - 1) : 0;
        --plyCursor;
    }
    unmakeMove(move);
    return legal;
}

// Leaves depth plies below the prepared node at plyCursor.
std::uint64_t countLeaves(int depth) {
    const SearchPly& ply = *plyCursor;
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
    plyCursor = searchPlies;
    if (!prepareNode()) return -1;
    return depth == 0 ? 1 : std::int64_t(countLeaves(depth));
}

int perftDivide(int depth, RootMoveCount* counts) {
    plyCursor = searchPlies;
    if (!prepareNode()) return -1;
    int written = 0;
    const SearchPly& root = searchPlies[0];
    for (const ScoredMove* entry = root.listStart; entry != root.listEnd; ++entry) {
        std::uint64_t nodes;
        if (countMove(entry->move, depth, nodes)) counts[written++] = {entry->move, nodes};
    }
    return written;
}
