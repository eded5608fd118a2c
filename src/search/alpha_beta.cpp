// The alpha-beta search: negamax with principal-variation windows, the transposition table,
// hash-move, killer and history order, and no extensions, reductions or pruning.
#include "search/alpha_beta.h"

#include "board/check.h"
#include "board/position.h"
#include "movegen/generators.h"
#include "movegen/make_move.h"
#include "search/draw.h"
#include "search/quiescence.h"
#include "search/scores.h"
#include "search/search_control.h"
#include "search/search_plies.h"
#include "search/transposition.h"

std::int16_t alphaBeta(int depth, std::int16_t alpha, std::int16_t beta) {
    // 1. A stored result of this depth can end the node before anything else, even on a line
    //    that repeats the position; but not next to the root, where a position seen before in
    //    the game is a draw the opponent can take at once. The table keeps what this position
    //    was worth when it was first searched, and taking that score would let the root choose
    //    a move that hands the opponent the draw while it believes itself ahead. Such a node is
    //    not probed, so it neither counts a probe nor ends on one; the draw test below ends it
    //    once its moves show that the move leading here was legal.
    ++searchCounters.nodeCount;
    const int distance = int(iterationDepth) - depth;
    ProbeResult probe{false, 0, NoMove};
    if (distance != 1 || !isDraw(1)) {
        probe = ttProbe(std::int16_t(depth), alpha, beta);
        if (probe.endsNode) return probe.score;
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

    // 3. Next to the root one earlier occurrence is a draw (the opponent can repeat at once);
    //    deeper in the tree two are needed.
    if (isDraw(distance == 1 ? 1 : 2)) return 0;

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
                    ttStore(std::uint8_t(depth), BoundLower, v, move);
                    return v;
                }
                alpha = v;
                bound = BoundExact;
            }
            best = v;
            bestMove = move;
        }
    }

    // 6. A node that failed low keeps its best move as the hash move of its upper bound.
    if (best > -KingCaptureScore) {
        ttStore(std::uint8_t(depth), bound, best, bestMove);
        return best;
    }

    // 7. No legal move: mated or stalemated, told apart by the move that led here.
    if (findChecks(ply.checkInfo, currentPly[-1].move) != NoCheck) {
        const auto mated = std::int16_t(distance - MateBase);
        ttStore(std::uint8_t(depth), BoundExact, mated, MatedMarker);
        return mated;
    }
    ttStore(std::uint8_t(depth), BoundExact, 0, StalemateMarker);
    return 0;
}
