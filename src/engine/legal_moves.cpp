// Legal moves of the game position.
#include "engine/legal_moves.h"

#include "board/position.h"
#include "movegen/generators.h"
#include "movegen/make_move.h"
#include "search/search_plies.h"

namespace {

ScoredMove* generateAllMoves(ScoredMove* list) {
    return moveGenerators[2 * AllMoves + sideToMove](list, nullptr);
}

// Calls `take` with each legal move that `wanted` accepts, in generation order, until `take`
// returns false.
template <typename Wanted, typename Take>
void forEachLegal(Wanted wanted, Take take) {
    if (!positionIsPlayable()) return;
    SearchPly& root = searchPlies[0];
    ScoredMove* const end = generateAllMoves(moveStack);
    // The side to move could take the opponent's king: the position itself is illegal.
    if (end == nullptr) return;
    // After the generator, whose confirmation of a pending castling belongs to the position.
    writeSnapshot(root);
    SearchPly* const cursor = plyCursor;
    plyCursor = &root;
    for (const ScoredMove* entry = moveStack; entry != end; ++entry) {
        const Move move = entry->move;
        if (!wanted(move)) continue;
        makeMove(move);
        const bool legal = generateAllMoves(end) != nullptr;
        unmakeMove(move);
        if (legal && !take(move)) break;
    }
    plyCursor = cursor;
}

Move firstLegal(Move only) {
    Move found = NoMove;
    forEachLegal([only](Move move) { return only == NoMove || move == only; },
                 [&found](Move move) {
                     found = move;
                     return false;
                 });
    return found;
}

}  // namespace

bool positionIsPlayable() {
    return position.kingSquare[White] < SquareCount && position.kingSquare[Black] < SquareCount;
}

bool isLegalMove(Move move) { return move != NoMove && firstLegal(move) == move; }

int legalMoves(Move* moves) {
    int count = 0;
    forEachLegal([](Move) { return true; },
                 [moves, &count](Move move) {
                     moves[count++] = move;
                     return true;
                 });
    return count;
}

Move firstLegalMove() { return firstLegal(NoMove); }

bool sideToMoveInCheck() {
    if (!positionIsPlayable()) return false;
    // Ask the opponent's generator whether it could take our king. It would confirm a castling
    // of ours that is pending, so the position is put back whole.
    const Position saved = position;
    sideToMove ^= 1;
    const bool attacked = generateAllMoves(moveStack) == nullptr;
    sideToMove ^= 1;
    position = saved;
    return attacked;
}
