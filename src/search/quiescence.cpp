// The quiescence search: stand pat on the static evaluation and search the captures, or search
// every evasion when in check, for at most nine levels.
#include "search/quiescence.h"

#include "board/check.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "movegen/generators.h"
#include "movegen/make_move.h"
#include "search/scores.h"
#include "search/search_control.h"
#include "search/search_line.h"
#include "search/search_plies.h"
#include "search/search_progress.h"
#include "search/transposition.h"

namespace {

// Below this much material and without pawns neither side can mate.
constexpr int MatingMaterial = 4;

// An in-check node has searched every evasion, which is what a one-ply full-width node does.
constexpr std::uint8_t EvasionStoreDepth = 1;

inline bool bareKings() {
    return position.material < MatingMaterial && (whitePawns | blackPawns) == 0;
}

}  // namespace

std::int16_t quiescence(int depth, std::int16_t alpha, std::int16_t beta) {
    // 1. Any stored result applies: every store is at depth 0 or more.
    countNode(searchCounters.qnodeCount);
    const int distance = int(iterationDepth) - depth;
    reachPly(distance);
    //    The searched line ends here unless the table has a say: a result taken from it, or a
    //    window it narrowed, which a move can then only equal (the table keeps that move).
    const std::int16_t alphaBefore = alpha;
    const std::int16_t betaBefore = beta;
    const ProbeResult probe = ttProbe(std::int16_t(depth), alpha, beta, distance);
    startLine(distance, probe.endsNode || alpha != alphaBefore || beta != betaBefore);
    if (probe.endsNode) {
        if (betaBefore - alphaBefore > 1) recallLine(distance, probe.hashMove, probe.score);
        return probe.score;
    }

    // 2. Check information of the move at the parent's cursor, which led here.
    SearchPly& ply = *plyCursor;
    ply.listStart = plyCursor[-1].listEnd;
    const bool inCheck = findChecks(ply.checkInfo, plyCursor[-1].listCursor->move) != NoCheck;

    // 3. Evasions in check; otherwise captures and the stand-pat score. A generator that finds
    //    the opponent's king capturable means the move that led here was illegal.
    std::int16_t best = -KingCaptureScore;
    if (inCheck) {
        ply.listEnd = moveGenerators[2 * EvasionMoves + sideToMove](ply.listStart, &ply.checkInfo);
        if (ply.listEnd == nullptr) {
            ply.listStart = nullptr;
            return KingCaptureScore;
        }
    } else {
        // The capture list is written only where the stand-pat score does not cut; the
        // king-capture test of its generator comes first.
        if (kingAttacked(sideToMove ^ 1)) {
            ply.listStart = nullptr;
            return KingCaptureScore;
        }
        const std::int16_t standPat = evaluate();
        if (standPat > alpha) {
            if (standPat >= beta) return standPat;
            alpha = standPat;
        }
        ply.listEnd = writeCaptureList(ply.listStart);
        if (ply.listEnd == ply.listStart) return standPat;
        best = standPat;
    }

    // 4. Only a move can make the result exact: a stand-pat score above alpha leaves it a bound.
    writeSnapshot(ply);
    rescoreQuiescenceList(ply, probe.hashMove);
    Move bestMove = NoMove;
    std::uint32_t bound = BoundUpper;

    // 5. Highest score first; there is no history order below the horizon.
    for (ply.listCursor = ply.listStart; ply.listCursor < ply.listEnd; ++ply.listCursor) {
        pickByScore(ply);
        const Move move = ply.listCursor->move;
        if (depth != DeepestQuiescenceDepth) ttPrefetchAfter(move);
        makeMove(move, ply);
        ++plyCursor;
        std::int16_t v;
        if (depth == DeepestQuiescenceDepth) {
            v = std::int16_t(-evaluate());
            startLine(distance + 1, false);
        } else if (bareKings()) {
            v = 0;
            startLine(distance + 1, false);
        } else
            v = std::int16_t(-quiescence(depth - 1, std::int16_t(-beta), std::int16_t(-alpha)));
        --plyCursor;
        unmakeMove(move, ply);
        ply.listCursor->score = v;

        if (v > best) {
            if (v > alpha) {
                if (v >= beta) {
                    updateKillers(ply, move);
                    ttStore(0, BoundLower, v, move, distance);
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

    // 6. In check without a legal evasion: mated at this distance from the root.
    if (best == -KingCaptureScore) {
        const auto mated = std::int16_t(distance - MateBase);
        ttStore(0, BoundExact, mated, MatedMarker, distance);
        return mated;
    }
    ttStore(inCheck ? EvasionStoreDepth : 0, bound, best, bestMove, distance);
    if (bound == BoundExact) rememberLine(distance, best);
    return best;
}
