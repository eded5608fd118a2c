// The principal variation cut where the game would end.
#include "search/game_pv.h"

#include <cstddef>

#include "board/position.h"
#include "movegen/legal_moves.h"
#include "movegen/make_move.h"
#include "movegen/ply_record.h"
#include "search/draw.h"

namespace {

// Earlier occurrences that end the line: one on the line itself (the root included), two
// counting the game before the root.
constexpr int OnTheLine = 1;
constexpr int CountingTheGame = 2;

bool endsTheGameLine(std::ptrdiff_t rootIndex) {
    const RepetitionCount seen = earlierOccurrences(rootIndex);
    return seen.sinceIndex >= OnTheLine || seen.all >= CountingTheGame;
}

bool hasLegalMove() {
    Move moves[MoveListCapacity];
    return legalMoves(moves) > 0;
}

}  // namespace

int GamePvLength(const Move* moves, int count) {
    if (count > LongestGamePv) count = LongestGamePv;
    PlyRecord records[LongestGamePv];
    const std::ptrdiff_t rootIndex = currentPly - plyStack;
    int kept = 0;
    while (kept < count && currentPly - plyStack + 1 < PlyStackCount) {
        const Move move = moves[kept];
        if (!isLegalMove(move)) break;
        writeSnapshot(records[kept]);
        makeMove(move, records[kept]);
        ++kept;
        if (!hasLegalMove() || endsTheGameLine(rootIndex)) break;
    }
    for (int i = kept - 1; i >= 0; --i) unmakeMove(moves[i], records[i]);
    return kept;
}
