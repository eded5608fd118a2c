// The principal variation cut where the game would end.
#include "search/game_pv.h"

#include <cstddef>

#include "board/position.h"
#include "movegen/legal_moves.h"
#include "movegen/played_line.h"
#include "search/draw.h"

namespace {

// Earlier occurrences that end the line: one on the line itself (the root included), two
// counting the game before the root.
constexpr int OnTheLine = 1;
constexpr int CountingTheGame = 2;

bool hasLegalMove() {
    Move moves[MoveListCapacity];
    return legalMoves(moves) > 0;
}

}  // namespace

// The move that makes the hundredth reversible half-move ends the line as a draw, unless it
// mates, which ends the line all the same.
bool EndsGameLineByRule(std::ptrdiff_t rootIndex) {
    if (currentPly->fifty >= FiftyMoveDrawPlies) return true;
    const RepetitionCount seen = earlierOccurrences(rootIndex);
    return seen.sinceIndex >= OnTheLine || seen.all >= CountingTheGame;
}

int GamePvLength(const Move* moves, int count) {
    const std::ptrdiff_t rootIndex = currentPly - plyStack;
    PlayedLine line;
    while (line.length() < count && line.play(moves[line.length()])) {
        if (!hasLegalMove() || EndsGameLineByRule(rootIndex)) break;
    }
    return line.length();
}
