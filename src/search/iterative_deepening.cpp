// Iterative deepening with aspiration windows, and the search's log lines.
#include "search/iterative_deepening.h"

#include <cstdint>

#include "notation/setup.h"
#include "platform/fatal_error.h"
#include "platform/log.h"
#include "search/draw.h"
#include "search/pv_text.h"
#include "search/root_search.h"
#include "search/scores.h"
#include "search/search_control.h"
#include "search/search_plies.h"
#include "search/search_thread.h"
#include "search/transposition.h"

IterationListener iterationListener;

namespace {

// The window after a root entry whose move would repeat the position a third time: the search
// has to show that something beats the draw.
constexpr int RepetitionAlpha = 0;
constexpr int RepetitionBeta = 30;
constexpr int FenTextSize = 100;
constexpr int MissingRootLineLength = 117;

inline bool aborted() { return abortSearch.load(std::memory_order_relaxed) != 0; }

// A mate within the nominal depth: no deeper iteration can find a shorter one.
inline bool isMateWithinDepth(int v) {
    const int depth = int(iterationDepth);
    return v <= depth - MateBase || v >= MateBase - depth;
}

void logMissingRoot() {
    char line[MissingRootLineLength + 1];
    for (int i = 0; i < MissingRootLineLength; ++i) line[i] = '*';
    line[MissingRootLineLength] = '\0';
    logLine(static_cast<const char*>(line));
}

}  // namespace

SearchStart startFromTable() {
    SearchStart start{FirstIteration, FullWindowAlpha, FullWindowBeta};
    const HashEntry* entry = ttLookup();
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
    rootBestScore = entryScore(*entry);
    // The stored move would bring about the third occurrence: search afresh and make the
    // search show a score above the draw.
    if (isDrawAfterMove(rootBestMove, 2)) start = {FirstIteration, RepetitionAlpha, RepetitionBeta};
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

    // 3. Start where the table's knowledge of the root ends.
    failLow = 0;
    const SearchStart start = startFromTable();
    iterationDepth = start.depth;
    int alpha = start.alpha;
    int beta = start.beta;

    // 4. The position searched, for the log's reader.
    char fen[FenTextSize];
    WriteFen(fen);
    logLine("-FEN:\t", static_cast<const char*>(fen));

    // 5. One iteration per depth, each within a window around the previous score.
    while (iterationDepth <= maxDepth.load(std::memory_order_relaxed)) {
        int v = searchRoot(std::int16_t(alpha), std::int16_t(beta));
        if (v <= alpha || v >= beta) {
            if (aborted()) break;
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

        PvText(pvText, int(iterationDepth));
        logLine("-E:N= ", searchCounters.nodeCount, "\t", iterationDepth, ":\t", v, "\t",
                static_cast<const char*>(pvText));
        if (iterationListener != nullptr)
            iterationListener(iterationDepth, v, searchCounters.nodeCount, pvText);

        if (isMateWithinDepth(v)) {
            logLine("--- MATE: ", v);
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

    // 6. The table's move for the root is the move to play: it is the last completed root
    //    search's, even when the root list was left in the middle of an aborted one.
    if (const HashEntry* entry = ttLookup()) {
        logLine("-E:NF= ", searchCounters.nodeCount);
        if (rootBestMove != entryMove(*entry)) {
            logLine("-E: DIFFERENT MOVE");
            if (failLow) logLine("FAIL LOW !!!!!!!!!!!!! not enough time");
        }
        rootBestMove = entryMove(*entry);
        rootBestScore = entryScore(*entry);
        logLine("-***HT: ", rootBestScore);
    } else {
        logMissingRoot();
    }

    return rootBestMove;
}
