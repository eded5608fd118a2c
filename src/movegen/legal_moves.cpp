// Legal moves of the live position.
#include "movegen/legal_moves.h"

#include "board/check.h"
#include "board/position.h"
#include "movegen/generators.h"
#include "movegen/make_move.h"
#include "movegen/ply_record.h"

namespace {

ScoredMove* generateAllMoves(ScoredMove* list) {
    return moveGenerators[2 * AllMoves + sideToMove](list, nullptr);
}

}  // namespace

bool positionIsPlayable() {
    // A king that has just castled stands on a marker until the next generator confirms it.
    constexpr int LastMarker = MarkerBlackShort;
    return position.kingSquare[White] <= LastMarker && position.kingSquare[Black] <= LastMarker;
}

int legalMoves(Move* moves) {
    // Lists of their own, so that the move stack (and the root list with the search's result
    // in it) stays untouched.
    static ScoredMove list[MoveListCapacity];
    static ScoredMove replies[MoveListCapacity];
    static PlyRecord record;
    if (!positionIsPlayable()) return 0;
    const ScoredMove* const end = generateAllMoves(list);
    if (end == nullptr) return 0;
    // After the generator, whose confirmation of a pending castling belongs to the position.
    writeSnapshot(record);
    int count = 0;
    for (const ScoredMove* entry = list; entry != end; ++entry) {
        makeMove(entry->move, record);
        const bool legal = generateAllMoves(replies) != nullptr;
        unmakeMove(entry->move, record);
        if (legal) moves[count++] = entry->move;
    }
    return count;
}

bool isLegalMove(Move move) {
    if (move == NoMove) return false;
    Move moves[MoveListCapacity];
    const int count = legalMoves(moves);
    for (int i = 0; i < count; ++i)
        if (moves[i] == move) return true;
    return false;
}

Move firstLegalMove() {
    Move moves[MoveListCapacity];
    return legalMoves(moves) > 0 ? moves[0] : NoMove;
}

bool sideToMoveInCheck() { return positionIsPlayable() && kingAttacked(sideToMove); }
