// Iterative deepening with aspiration windows, and the search's log lines.
#include "search/iterative_deepening.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "board/check.h"
#include "board/position.h"
#include "movegen/legal_moves.h"
#include "movegen/played_line.h"
#include "notation/move_text.h"
#include "notation/setup.h"
#include "platform/fatal_error.h"
#include "platform/log.h"
#include "search/draw.h"
#include "search/pv_text.h"
#include "search/root_search.h"
#include "search/scores.h"
#include "search/search_control.h"
#include "search/search_plies.h"
#include "search/search_progress.h"
#include "search/search_thread.h"
#include "search/transposition.h"

IterationListener iterationListener;
int iterationLine = 0;

namespace {

// The window after a root entry whose move goes back to a position seen before: the search
// has to show that something beats the draw.
constexpr int RepetitionAlpha = 0;
constexpr int RepetitionBeta = 30;
constexpr int MissingRootLineLength = 117;

inline bool aborted() { return abortSearch.load(std::memory_order_relaxed) != 0; }

// A mate within the nominal depth: no deeper iteration can find a shorter one.
inline bool isMateWithinDepth(int v) {
    const int depth = int(iterationDepth);
    return v <= depth - MateBase || v >= MateBase - depth;
}

// A mate for the side to move within the mate limit, if one is set.
inline bool isMateWithinLimit(int v) {
    return searchLimits.mateMoves > 0 && isWinningMate(v) &&
           (MateBase - v + 1) / 2 <= searchLimits.mateMoves;
}

// Below any rating a known position can have: a move whose position the table does not hold.
constexpr int UnknownRating = std::numeric_limits<int>::min();

void logMissingRoot() {
    char line[MissingRootLineLength + 1];
    for (int i = 0; i < MissingRootLineLength; ++i) line[i] = '*';
    line[MissingRootLineLength] = '\0';
    logLine(static_cast<const char*>(line));
}

// Whether the move, from the live position, goes back to a position seen before in the game
// (or the search line): the opponent can then repeat it at once, so it is a draw.
inline bool returnsToPositionSeenBefore(Move move) { return isDrawAfterMove(move, 1); }

// What the table knows of a root move without a search: 0 for a move back to a position seen
// before (a draw), the negated stored score of the position it leads to for any other, and
// UnknownRating for a move the table knows nothing about or that is not legal. Book entries
// carry no score. Castlings stay unrated.
int tableRating(Move move) {
    if (move == NoMove || moveKind(move) == MarkerKind || moveKind(move) >= CastleBlackShort)
        return UnknownRating;
    if (returnsToPositionSeenBefore(move)) return 0;
    PlayedLine line;
    if (!line.play(move)) return UnknownRating;
    const HashEntry* entry = ttLookup();
    if (entry == nullptr || entryGeneration(*entry) == 0) return UnknownRating;
    return -scoreFromTable(entryScore(*entry), 1);
}

// No iteration ended, so the move about to be played was never searched with the game's
// history in view: it is the table's from an earlier search, or whichever move an unfinished
// root list held in front. When it goes back to a position seen before, it hands the opponent
// a draw that the earlier verdict knew nothing of. Then every root move is rated by what the
// table knows (tableRating) and the best rated is played: another move only when the table
// rates it above the draw, so a side that stands worse still takes the repetition.
// listFront is the move the root list held in front before the table's move took its place.
void avoidUnsearchedRepetition(Move listFront) {
    const SearchPly& root = searchPlies[0];
    if (root.listStart == nullptr || !returnsToPositionSeenBefore(rootBestMove)) return;
    Move best = rootBestMove;
    int bestRating = 0;
    const auto consider = [&](Move move) {
        const int rating = tableRating(move);
        if (rating > bestRating) {
            best = move;
            bestRating = rating;
        }
    };
    if (root.listEnd > root.listStart) consider(listFront);
    for (const ScoredMove* entry = root.listStart + 1; entry < root.listEnd; ++entry)
        consider(entry->move);
    if (best == rootBestMove) return;
    char text[MoveTextSize];
    MoveToText(text, best);
    logLine("-E: no iteration ended and the table's move repeats: ", static_cast<const char*>(text),
            " instead, rated ", bestRating);
    rootBestMove = best;
    rootBestScore = std::int16_t(bestRating);
}

// The score of a root entry that stands in for a result: a book entry's move comes without
// one, and its stored score (the king-capture score) would read as a position already lost.
std::int16_t bookFreeScore(const HashEntry& entry) {
    return isBookEntry(entry) ? std::int16_t(0) : entryScore(entry);
}

// The lines after the first of a multi-line search, at the depth just completed: each searches
// the root with the moves of the lines before it left out, in a full window, and is logged and
// reported as the first is. The first line's move goes back to the front of the root list,
// where the next iteration and the move played read it. False when the search was stopped.
bool searchFurtherLines() {
    Move legal[MoveListCapacity];
    const int lines = std::min({searchLimits.multiPv, MaxMultiPv, legalMoves(legal)});
    const Move first = rootBestMove;
    linesSearched.count = 0;
    bool completed = true;
    for (int line = 2; line <= lines; ++line) {
        linesSearched.moves[linesSearched.count++] = rootBestMove;
        const int v = searchRoot(std::int16_t(FullWindowAlpha), std::int16_t(FullWindowBeta));
        if (aborted()) {
            completed = false;
            break;
        }
        if (leftOutAtRoot(rootBestMove)) break;
        char pv[PvTextSize];
        PvTextAfter(pv, rootBestMove, PvPlies(v, int(iterationDepth)));
        logLine("-E:N= ", searchCounters.nodeCount, "\t", iterationDepth, ":\t", v, "\t",
                static_cast<const char*>(pv), "\tline ", line);
        iterationLine = line;
        if (iterationListener != nullptr) iterationListener(iterationDepth, v);
    }
    linesSearched.count = 0;
    iterationLine = 1;
    for (ScoredMove* entry = moveStack; entry < searchPlies[0].listEnd; ++entry) {
        if (entry->move == first) {
            std::swap(*entry, moveStack[0]);
            break;
        }
    }
    return completed;
}

}  // namespace

const HashEntry* trustedRootEntry() {
    const HashEntry* entry = ttLookup();
    if (entry == nullptr || returnsToPositionSeenBefore(entryMove(*entry))) return nullptr;
    return entry;
}

SearchStart startFromTable() {
    SearchStart start{FirstIteration, FullWindowAlpha, FullWindowBeta};
    HashEntry* const entry = ttLookup();
    if (entry == nullptr) return start;

    const int score = entryScore(*entry);
    if (entryDepth(*entry) >= int(FirstIteration)) {
        switch (entryBound(*entry)) {
        case BoundExact:
            start = {std::uint32_t(entryDepth(*entry) + 1), score - AspirationHalfWidth,
                     score + AspirationHalfWidth};
            break;
        case BoundLower:
            if (score > FullWindowAlpha) start.alpha = score;
            break;
        case BoundUpper:
            if (score < FullWindowBeta) start.beta = score;
            break;
        default:
            break;
        }
    }
    rootBestMove = entryMove(*entry);
    rootBestScore = bookFreeScore(*entry);
    // The stored move goes back to a position seen before in the game, which the search that
    // stored it may not have known: its score is not this position's any more. Search afresh
    // from depth 2, where the iteration is quick to complete and sees the draw one ply down,
    // and make it show a score above the draw. The entry keeps its move but loses its depth,
    // or the root's own probe would end every iteration up to that depth on the old score,
    // and no new result of a lesser depth could replace it for the move played.
    if (returnsToPositionSeenBefore(rootBestMove)) {
        start = {FirstIteration, RepetitionAlpha, RepetitionBeta};
        clearEntryDepth(*entry);
    }
    return start;
}

Move iterativeDeepening() {
    // 1. Every search starts at the root record; anything else means corrupt state.
    clearSearchCounters();
    if (plyCursor != searchPlies) fatalInternalError("the search's ply cursor is off its root record");

    // 2. A fresh root list for this search.
    rootBestMove = NoMove;
    searchPlies[0].listStart = nullptr;
    searchPlies[0].checkInfo.checkKind = NoCheck;

    // 3. Start where the table's knowledge of the root ends; a search restricted to some root
    //    moves starts afresh, the table's verdict being on all of them. A depth limit holds
    //    whatever the table knows: a deeper start is brought back to the limit, so that the
    //    search shows and plays an iteration of the depth asked for. A limit below the first
    //    iteration's depth asks for one iteration of depth 1.
    failLow = 0;
    linesSearched.count = 0;
    iterationLine = searchLimits.multiPv > 1 ? 1 : 0;
    const bool restricted = searchLimits.rootMoveCount != 0;
    // Several lines start afresh too: the table knows the best line's depth only, and a start
    // there would show the other lines only after an iteration deeper than any search of the
    // position yet, which a GUI's few seconds for a hint seldom reach.
    const bool fresh = restricted || searchLimits.multiPv > 1;
    SearchStart start = fresh ? SearchStart{FirstIteration, FullWindowAlpha, FullWindowBeta}
                              : startFromTable();
    const std::uint32_t depthLimit = maxDepth.load(std::memory_order_relaxed);
    if (start.depth > depthLimit) start.depth = std::max(depthLimit, 1u);
    iterationDepth = start.depth;
    int alpha = start.alpha;
    int beta = start.beta;

    // 4. The position searched, for the log's reader.
    char fen[FenTextSize];
    WriteFen(fen);
    logLine("-FEN:\t", static_cast<const char*>(fen));

    // 5. One iteration per depth, each within a window around the previous score. The move
    //    to play is the one the search found: the best of the last completed iteration, or a
    //    move of the iteration in progress that failed high on its window, which proves it
    //    better than that best. The table's entry for the root may be deeper, stored through a
    //    transposition by an earlier search of the game, and replacement keeps it there: its
    //    move is no verdict of this search.
    Move foundMove = NoMove;
    std::int16_t foundScore = 0;
    bool found = false;
    const auto takeFound = [&](int v) {
        found = true;
        foundMove = rootBestMove;
        foundScore = std::int16_t(v);
    };
    while (iterationDepth <= std::max(maxDepth.load(std::memory_order_relaxed), 1u)) {
        int v = searchRoot(std::int16_t(alpha), std::int16_t(beta));
        if (v <= alpha || v >= beta) {
            if (aborted()) break;
            if (v >= beta) takeFound(v);
            if (v <= alpha) {
                // The time control grants extra time while a fail low is searched again.
                alpha = FullWindowAlpha;
                beta = v + 1;
                failLow = 1;
            } else {
                alpha = v - 1;
                beta = FullWindowBeta;
            }
            v = searchRoot(std::int16_t(alpha), std::int16_t(beta));
            if (v <= alpha || v >= beta) {
                if (aborted()) break;
                v = searchRoot(std::int16_t(FullWindowAlpha), std::int16_t(FullWindowBeta));
                failLow = 0;
            }
        }
        if (aborted()) break;
        failLow = 0;
        takeFound(v);

        // The root of a restricted search is not in the table, and an entry of an earlier
        // search may hold another move there: the line starts with the move found.
        char pv[PvTextSize];
        const HashEntry* const rootEntry = ttLookup();
        if (restricted || (rootEntry != nullptr && entryMove(*rootEntry) != rootBestMove))
            PvTextAfter(pv, rootBestMove, PvPlies(v, int(iterationDepth)));
        else
            PvText(pv, PvPlies(v, int(iterationDepth)));
        logLine("-E:N= ", searchCounters.nodeCount, "\t", iterationDepth, ":\t", v, "\t",
                static_cast<const char*>(pv));
        if (iterationListener != nullptr) iterationListener(iterationDepth, v);
        if (searchLimits.multiPv > 1 && !searchFurtherLines()) break;

        if (isMateWithinDepth(v) || isMateWithinLimit(v)) {
            logLine("--- MATE: ", v);
            break;
        }
        if (nodeLimitReached()) {
            logLine("-E: Ended at the node limit");
            break;
        }
        alpha = v - AspirationHalfWidth;
        beta = v + AspirationHalfWidth;
        if (engineState.load() == Stopped) {
            logLine("-E: Ended ply after extra time");
            break;
        }
        ++iterationDepth;
    }

    // 6. The move found is played with the score shown for it; the Log says when the table
    //    holds another move for the root, and what the table's score is. Without one (an
    //    abort before any result) the table's move stands in, the last root search's when the
    //    root list was left in the middle of an aborted one. A restricted search's move is then the front of its root list.
    const Move listFront = rootBestMove;
    const Move played = found ? foundMove : rootBestMove;
    if (restricted) {
        logLine("-E:NF= ", searchCounters.nodeCount);
    } else if (const HashEntry* entry = ttLookup()) {
        logLine("-E:NF= ", searchCounters.nodeCount);
        if (played != entryMove(*entry)) {
            logLine("-E: DIFFERENT MOVE");
            if (failLow) logLine("FAIL LOW !!!!!!!!!!!!! not enough time");
        }
        if (!found) {
            rootBestMove = entryMove(*entry);
            rootBestScore = bookFreeScore(*entry);
        }
        logLine("-***HT: ", entryScore(*entry));
    } else {
        logMissingRoot();
    }
    if (found) {
        rootBestMove = foundMove;
        rootBestScore = foundScore;
    } else {
        avoidUnsearchedRepetition(listFront);
    }

    return rootBestMove;
}
