// Draw detection over the live position and the ply stack.
#include "search/draw.h"

#include <cstddef>

#include "board/position.h"
#include "board/zobrist.h"

namespace {

// Below this no side has more than a single knight or bishop (when neither has a pawn).
constexpr int MatingMaterial = 4;
// A hundred half-moves without a capture, pawn move or castling.
constexpr int FiftyMoveDraw = 100;
// A repetition needs at least two moves by each side.
constexpr int ShortestRepetition = 4;
// Earlier occurrences that make the current one the third.
constexpr std::uint8_t ThirdOccurrence = 2;

bool hasBareMaterial() {
    return position.material < MatingMaterial && (whitePawns | blackPawns) == 0;
}

// Visits the earlier entries of the ply stack that can hold the current position (the same
// side to move, back to the one after the last irreversible move) and calls found(index) for
// each that does, until it answers true. The index bound only matters for a stack whose
// counters disagree with its depth.
template <class Found>
void forEachEarlierOccurrence(Found found) {
    const HashKey key = currentPly->key;
    std::ptrdiff_t index = (currentPly - plyStack) - 2;
    if (index < 0) return;
    for (int c = plyStack[index].fifty; c >= 0 && index >= 0; c -= 2, index -= 2) {
        if (plyStack[index].key == key && found(index)) return;
    }
}

}  // namespace

bool isDraw(std::uint8_t repeats) {
    if (hasBareMaterial()) return true;

    const int fifty = currentPly->fifty;
    if (fifty < ShortestRepetition) return false;
    if (fifty >= FiftyMoveDraw) return true;

    int count = 0;
    bool drawn = false;
    forEachEarlierOccurrence([&](std::ptrdiff_t) {
        drawn = ++count == repeats;
        return drawn;
    });
    return drawn;
}

RepetitionCount earlierOccurrences(std::ptrdiff_t since) {
    RepetitionCount count{0, 0};
    if (currentPly->fifty < ShortestRepetition) return count;
    forEachEarlierOccurrence([&](std::ptrdiff_t index) {
        ++count.all;
        if (index >= since) ++count.sinceIndex;
        return false;
    });
    return count;
}

bool isDrawAfterMove(Move move, std::uint8_t repeats) {
    if (moveKind(move) != Quiet) return false;
    // The temporary entry needs room above the current one.
    if (currentPly - plyStack + 1 >= PlyStackCount) return false;

    const int from = moveFrom(move);
    const int to = moveTo(move);
    const PieceCode man = from == position.kingSquare[sideToMove]
                              ? PieceCode(sideToMove == White ? WhiteKing : BlackKing)
                              : position.board[from];

    PlyState* const next = currentPly + 1;
    const PlyState saved = *next;
    next->key = position.hashKey ^ zobristKeys[man][from] ^ zobristKeys[man][to];
    next->fifty = (man == WhitePawn || man == BlackPawn) ? 0 : currentPly->fifty + 1;

    PlyState* const current = currentPly;
    currentPly = next;
    const bool drawn = isDraw(repeats);
    currentPly = current;
    *next = saved;
    return drawn;
}

DrawRule gameDrawRule() {
    if (hasBareMaterial()) return DrawRule::BareMaterial;
    if (currentPly->fifty >= FiftyMoveDraw) return DrawRule::FiftyMoves;
    if (isDraw(ThirdOccurrence)) return DrawRule::Repetition;
    return DrawRule::None;
}
