// The alpha-beta search: negamax with principal-variation windows, the transposition table,
// hash-move, killer and history order, and no extensions, reductions or pruning.
#include "search/alpha_beta.h"

#include <cstddef>

#include "board/check.h"
#include "board/position.h"
#include "movegen/generators.h"
#include "movegen/legal_moves.h"
#include "movegen/make_move.h"
#include "search/draw.h"
#include "search/quiescence.h"
#include "search/scores.h"
#include "search/search_control.h"
#include "search/search_line.h"
#include "search/search_plies.h"
#include "search/search_progress.h"
#include "search/transposition.h"

namespace {

// The earlier occurrences that draw a position two or more plies below the root.
constexpr std::uint8_t RepeatsBelowTheRootsChild = 2;

// The ply stack's index of the search's root, for a node this far below it.
std::ptrdiff_t rootIndex(int distance) { return (currentPly - plyStack) - distance; }

// Out of line, so that the search's own frames do not carry the list.
[[gnu::noinline]] bool hasLegalMove() {
    Move moves[MoveListCapacity];
    return legalMoves(moves) > 0;
}

}  // namespace

std::int16_t alphaBeta(int depth, std::int16_t alpha, std::int16_t beta) {
    // 1. A position already drawn by rule (one earlier occurrence next to the root, where the
    //    opponent can repeat at once; two deeper down; fifty moves; bare kings) is a draw
    //    whatever the table remembers of it: the table keeps what the position was worth when
    //    it was searched by another path, and a stored score taken here would hide the
    //    repetition, letting the root walk into a draw it believes it wins. Such a node is not
    //    probed, so it neither counts a probe nor ends on one; it ends below, once its moves
    //    show that the move leading here was legal. Any other node may end on a stored result
    //    of this depth.
    countNode(searchCounters.nodeCount);
    const int distance = int(iterationDepth) - depth;
    reachPly(distance);
    const bool drawn = isDraw(distance == 1 ? 1 : 2);
    startLine(distance, !drawn);
    //    A stored result stands only where no move of the side to move goes back to a position
    //    that the game before the root makes a repetition here: the search that stored it may
    //    have known fewer of the game's positions, and its score, or the bound that would
    //    narrow the window, would hide the draw one ply further on. Such a node keeps only the
    //    table's move and searches.
    ProbeResult probe{false, 0, NoMove};
    if (!drawn) {
        const bool openWindow = beta - alpha > 1;
        std::int16_t probedAlpha = alpha;
        std::int16_t probedBeta = beta;
        probe = ttProbe(std::int16_t(depth), probedAlpha, probedBeta, distance);
        const bool scoreUsed = probe.endsNode || probedAlpha != alpha || probedBeta != beta;
        if (scoreUsed && canRepeatGamePosition(RepeatsBelowTheRootsChild, rootIndex(distance))) {
            probe.endsNode = false;
        } else {
            alpha = probedAlpha;
            beta = probedBeta;
            if (probe.endsNode) {
                if (openWindow) recallLine(distance, probe.hashMove, probe.score);
                return probe.score;
            }
        }
    }

    // 2. A re-search by the parent finds the list of the first search, ordered by the scores
    //    that search wrote into it, and the snapshot still valid.
    SearchPly& ply = *plyCursor;
    if (ply.listStart == nullptr) {
        ply.listStart = plyCursor[-1].listEnd;
        ply.listEnd = moveGenerators[2 * AllMoves + sideToMove](ply.listStart, nullptr);
        if (ply.listEnd == nullptr) {
            // The move that led here left its king capturable.
            ply.listStart = nullptr;
            return KingCaptureScore;
        }
        writeSnapshot(ply);
    }

    // 3. The draw found before the probe, unless the move that led here mated: checkmate ends
    //    the game at once, also on the hundredth reversible half-move. No position drawn by
    //    repetition or by too little material can be mate, so only the fifty moves ask.
    if (drawn) {
        if (currentPly->fifty >= FiftyMoveDrawPlies &&
            findChecks(ply.checkInfo, currentPly[-1].move) != NoCheck && !hasLegalMove())
            return std::int16_t(distance - MateBase);
        return 0;
    }

    // 4. Killers are promoted only together with a hash move.
    if (probe.hashMove != NoMove) rescoreSearchList(ply, probe.hashMove);

    // 5. The first move is searched with the full window; once one has raised alpha, the rest
    //    only have to prove they are no better, and are searched again in full if they are.
    std::int16_t best = -KingCaptureScore;
    Move bestMove = NoMove;
    std::uint32_t bound = BoundUpper;
    bool historyOrder = false;
    for (ply.listCursor = ply.listStart; ply.listCursor < ply.listEnd; ++ply.listCursor) {
        pickNextMove(ply, historyOrder);
        const Move move = ply.listCursor->move;
        ttPrefetchAfter(move);
        makeMove(move, ply);
        ++plyCursor;
        plyCursor->listStart = nullptr;
        std::int16_t v;
        if (depth == 1) {
            v = std::int16_t(-quiescence(0, std::int16_t(-beta), std::int16_t(-alpha)));
        } else if (bound == BoundUpper) {
            v = std::int16_t(-alphaBeta(depth - 1, std::int16_t(-beta), std::int16_t(-alpha)));
        } else {
            v = std::int16_t(-alphaBeta(depth - 1, std::int16_t(-alpha - 1), std::int16_t(-alpha)));
            if (v > alpha && v < beta)
                v = std::int16_t(-alphaBeta(depth - 1, std::int16_t(-beta), std::int16_t(-alpha)));
        }
        --plyCursor;
        unmakeMove(move, ply);
        // An aborted search's values mean nothing; every caller checks the flag as well.
        if (abortSearch.load(std::memory_order_relaxed)) return best;
        ply.listCursor->score = v;

        if (v > best) {
            if (v > alpha) {
                if (v >= beta) {
                    recordSearchCutoff(ply, move, std::uint32_t(depth));
                    ttStore(std::uint8_t(depth), BoundLower, v, move, distance);
                    return v;
                }
                alpha = v;
                bound = BoundExact;
                extendLine(distance, move);
            }
            best = v;
            bestMove = move;
        }
    }

    // 6. A node that failed low keeps its best move as the hash move of its upper bound.
    if (best > -KingCaptureScore) {
        ttStore(std::uint8_t(depth), bound, best, bestMove, distance);
        if (bound == BoundExact) rememberLine(distance, best);
        return best;
    }

    // 7. No legal move: mated or stalemated, told apart by the move that led here.
    if (findChecks(ply.checkInfo, currentPly[-1].move) != NoCheck) {
        const auto mated = std::int16_t(distance - MateBase);
        ttStore(std::uint8_t(depth), BoundExact, mated, MatedMarker, distance);
        return mated;
    }
    ttStore(std::uint8_t(depth), BoundExact, 0, StalemateMarker, distance);
    return 0;
}
