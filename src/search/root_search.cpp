// The root search: the alpha-beta node at distance 0, with its list kept across iterations.
#include "search/root_search.h"

#include <utility>

#include "board/attack_tables.h"
#include "board/check.h"
#include "board/position.h"
#include "movegen/generators.h"
#include "movegen/make_move.h"
#include "search/alpha_beta.h"
#include "search/quiescence.h"
#include "search/scores.h"
#include "search/search_control.h"
#include "search/search_line.h"
#include "search/search_plies.h"
#include "search/search_progress.h"
#include "search/transposition.h"

namespace {

// Whether the side to move at the root, which has no legal move, is in check. Below a root
// reached by a move that move tells; a root just set up has none, so its king is examined.
bool rootInCheck(SearchPly& root) {
    if (currentPly == plyStack) return kingAttacked(sideToMove);
    return findChecks(root.checkInfo, currentPly[-1].move) != NoCheck;
}

// Moves the root moves the limits allow to the front of the list, in their order, and returns
// the new end. When none is allowed the whole list stays: a restriction to moves that do not
// exist here is no restriction.
ScoredMove* keepAllowedRootMoves(ScoredMove* begin, ScoredMove* end) {
    ScoredMove* kept = begin;
    for (ScoredMove* entry = begin; entry != end; ++entry)
        if (rootMoveAllowed(entry->move)) std::swap(*kept++, *entry);
    return kept == begin ? end : kept;
}

// Moves the entry of this move, if the list holds it, to the front.
void bringToFront(SearchPly& root, Move move) {
    for (ScoredMove* entry = root.listStart; entry < root.listEnd; ++entry) {
        if (entry->move == move) {
            std::swap(*entry, *root.listStart);
            return;
        }
    }
}

// Whether a line from the root can come back to a position the game stood in before it: one
// lies within the root's reversible stretch.
bool gameWithinReach() { return currentPly != plyStack && currentPly->fifty > 0; }

}  // namespace

std::int16_t searchRoot(std::int16_t alpha, std::int16_t beta) {
    // 1. The root is searched even in a game already drawn by rule (the third occurrence, a
    //    hundred reversible half-moves, too little material): claiming the draw is the
    //    door's business, and a game that goes on needs the best move, not a score of 0 with
    //    no move behind it. Below the root a return to a position seen before scores 0.
    countNode(searchCounters.nodeCount);

    // 2. A stored result of this depth ends the call and leaves the root list as it is. A
    //    search restricted to some root moves neither takes nor leaves the table's verdict on
    //    the root, which is a verdict on all of them. Nor is the stored score taken while
    //    positions of the game stand within the root's reversible stretch: the entry may be an
    //    earlier search's, which knew fewer of them, and a draw by repetition anywhere in the
    //    line it scored would be hidden behind it. The table's move is still tried first.
    const auto depth = std::int16_t(iterationDepth);
    // A further line of a multi-line search leaves moves out: its result is no verdict on the
    // root either.
    const bool restricted = searchLimits.rootMoveCount != 0 || linesSearched.count != 0;
    ProbeResult probe{false, 0, NoMove};
    startLine(0, true);
    SearchPly& root = searchPlies[0];
    if (!restricted) {
        std::int16_t probedAlpha = alpha;
        std::int16_t probedBeta = beta;
        probe = ttProbe(depth, probedAlpha, probedBeta);
        if (gameWithinReach()) {
            probe.endsNode = false;
        } else {
            alpha = probedAlpha;
            beta = probedBeta;
        }
        if (probe.endsNode) {
            // The table's move is then this iteration's best: the front of the list, where the
            // move to play is read, has to be the move of the score returned.
            if (root.listStart != nullptr) bringToFront(root, probe.hashMove);
            return probe.score;
        }
    }

    // 3. The first call of a search builds the root list at the bottom of the move stack.
    if (root.listStart == nullptr) {
        rootBestMove = NoMove;
        ScoredMove* const end = moveGenerators[2 * AllMoves + sideToMove](moveStack, nullptr);
        if (end == nullptr) {
            // The side to move can take the king: there is no position to search. The
            // generator has written over entry 0, which is the result.
            rootBestMove = NoMove;
            rootBestScore = KingCaptureScore;
            return KingCaptureScore;
        }
        root.listStart = moveStack;
        root.listEnd = restricted ? keepAllowedRootMoves(moveStack, end) : end;
        writeSnapshot(root);
    }

    // 4. Killers are promoted only together with a hash move.
    if (probe.hashMove != NoMove) rescoreSearchList(root, probe.hashMove);

    // 5. As in the alpha-beta node; the best entry is remembered so that it can go to the front.
    std::int16_t best = -KingCaptureScore;
    ScoredMove* bestEntry = nullptr;
    Move bestMove = NoMove;
    std::uint32_t bound = BoundUpper;
    bool historyOrder = false;
    const int childDepth = int(iterationDepth) - 1;
    for (root.listCursor = root.listStart; root.listCursor < root.listEnd; ++root.listCursor) {
        pickNextMove(root, historyOrder);
        const Move move = root.listCursor->move;
        if (linesSearched.count != 0 && leftOutAtRoot(move)) continue;
        publishRootMove(iterationDepth, searchedNodes(),
                        std::uint32_t(root.listCursor - root.listStart),
                        std::uint32_t(root.listEnd - root.listStart), move);
        if (rootMoveListener != nullptr)
            rootMoveListener(iterationDepth, std::uint32_t(root.listCursor - root.listStart) + 1, move);
        makeMove(move, root);
        ++plyCursor;
        plyCursor->listStart = nullptr;
        std::int16_t v;
        if (childDepth == 0) {
            // An iteration of depth 1, asked for by a depth limit below 2.
            v = std::int16_t(-quiescence(0, std::int16_t(-beta), std::int16_t(-alpha)));
        } else if (bound == BoundUpper) {
            v = std::int16_t(-alphaBeta(childDepth, std::int16_t(-beta), std::int16_t(-alpha)));
        } else {
            v = std::int16_t(-alphaBeta(childDepth, std::int16_t(-alpha - 1), std::int16_t(-alpha)));
            if (v > alpha && v < beta)
                v = std::int16_t(-alphaBeta(childDepth, std::int16_t(-beta), std::int16_t(-alpha)));
        }
        --plyCursor;
        unmakeMove(move, root);
        // The list keeps the order of the previous call, so entry 0 holds the move searched first.
        if (abortSearch.load(std::memory_order_relaxed)) return best;
        root.listCursor->score = v;

        if (v > best) {
            best = v;
            bestEntry = root.listCursor;
            bestMove = move;
            if (v > alpha) {
                extendLine(0, move);
                if (v >= beta) {
                    recordSearchCutoff(root, move, iterationDepth);
                    if (!restricted) ttStore(std::uint8_t(depth), BoundLower, v, move);
                    std::swap(*bestEntry, moveStack[0]);
                    return v;
                }
                alpha = v;
                bound = BoundExact;
            }
        }
    }

    // 6. The best entry goes to the front, where it is the search's result.
    if (best > -KingCaptureScore) {
        if (!restricted) ttStore(std::uint8_t(depth), bound, best, bestMove);
        std::swap(*bestEntry, moveStack[0]);
        return best;
    }

    // 7. No legal move. The marker in entry 0 is the result; the list is emptied so that a
    //    later iteration never takes the marker for a move to play. A further line that found
    //    none outside the lines before it leaves the list as it is.
    if (linesSearched.count != 0) return best;
    root.listEnd = root.listStart;
    if (rootInCheck(root)) {
        moveStack[0] = {std::int16_t(-MateBase), MatedMarker};
        if (!restricted) ttStore(std::uint8_t(depth), BoundExact, std::int16_t(-MateBase), MatedMarker);
        return std::int16_t(-MateBase);
    }
    moveStack[0] = {0, StalemateMarker};
    if (!restricted) ttStore(std::uint8_t(depth), BoundExact, 0, StalemateMarker);
    return 0;
}
