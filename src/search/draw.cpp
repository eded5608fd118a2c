// Draw detection over the live position and the ply stack.
#include "search/draw.h"

#include <cstddef>

#include "board/position.h"
#include "board/zobrist.h"
#include "movegen/generators.h"
#include "movegen/ply_record.h"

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

// Visits the earlier entries of the ply stack that can hold the position of this key (the same
// side to move, back to the one after the last irreversible move), from `index` down by two,
// and calls found(index) for each that does, until it answers true. The walk starts at the
// entry two below the position's own, whose counter bounds it. The index bound only matters
// for a stack whose counters disagree with its depth.
template <class Found>
void forEachOccurrenceFrom(HashKey key, std::ptrdiff_t index, Found found) {
    if (index < 0) return;
    for (int c = plyStack[index].fifty; c >= 0 && index >= 0; c -= 2, index -= 2) {
        if (plyStack[index].key == key && found(index)) return;
    }
}

template <class Found>
void forEachEarlierOccurrence(Found found) {
    forEachOccurrenceFrom(currentPly->key, (currentPly - plyStack) - 2, found);
}

// The man a quiet move of the side to move moves: the king stands on no square of the board.
PieceCode quietMover(Move move) {
    const int from = moveFrom(move);
    return from == position.kingSquare[sideToMove] ? PieceCode(sideToMove == White ? WhiteKing : BlackKing)
                                                   : position.board[from];
}

// The key after a quiet move of this man: the man leaves its square for another, nothing else
// changes (the castling-right and en-passant keys are left as they are).
HashKey keyAfterQuietMove(Move move, PieceCode man) {
    return position.hashKey ^ zobristKeys[man][moveFrom(move)] ^ zobristKeys[man][moveTo(move)];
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

    const PieceCode man = quietMover(move);
    PlyState* const next = currentPly + 1;
    const PlyState saved = *next;
    next->key = keyAfterQuietMove(move, man);
    next->fifty = (man == WhitePawn || man == BlackPawn) ? 0 : currentPly->fifty + 1;

    PlyState* const current = currentPly;
    currentPly = next;
    const bool drawn = isDraw(repeats);
    currentPly = current;
    *next = saved;
    return drawn;
}

bool canRepeatGamePosition(std::uint8_t repeats, std::ptrdiff_t rootIndex) {
    // The walk from the position after a move reaches below the root only when this
    // position's own reversible stretch does, and a repetition needs a stretch of four.
    const std::ptrdiff_t index = currentPly - plyStack;
    const int fifty = currentPly->fifty;
    if (rootIndex < 1 || index - fifty >= rootIndex || fifty + 1 < ShortestRepetition) return false;

    ScoredMove moves[MoveListCapacity];
    const ScoredMove* const end = moveGenerators[2 * AllMoves + sideToMove](moves, nullptr);
    if (end == nullptr) return false;
    for (const ScoredMove* entry = moves; entry != end; ++entry) {
        const Move move = entry->move;
        if (moveKind(move) != Quiet) continue;
        const PieceCode man = quietMover(move);
        if (man == WhitePawn || man == BlackPawn) continue;
        int count = 0;
        bool inTheGame = false;
        bool drawn = false;
        forEachOccurrenceFrom(keyAfterQuietMove(move, man), index - 1, [&](std::ptrdiff_t at) {
            inTheGame = inTheGame || at < rootIndex;
            drawn = ++count >= repeats && inTheGame;
            return drawn;
        });
        if (drawn) return true;
    }
    return false;
}

DrawRule gameDrawRule() {
    if (hasBareMaterial()) return DrawRule::BareMaterial;
    if (currentPly->fifty >= FiftyMoveDraw) return DrawRule::FiftyMoves;
    if (isDraw(ThirdOccurrence)) return DrawRule::Repetition;
    return DrawRule::None;
}
