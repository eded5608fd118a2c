// xboard's analysis mode.
#include "engine/xboard/analysis.h"

#include <cstdio>
#include <string>

#include "board/types.h"
#include "engine/session/engine_search.h"
#include "engine/session/thinking.h"
#include "engine/xboard/engine_move.h"
#include "movegen/legal_moves.h"
#include "movegen/ply_record.h"
#include "notation/move_text.h"
#include "platform/log.h"
#include "search/iterative_deepening.h"
#include "search/pv_text.h"
#include "search/search_progress.h"
#include "search/transposition.h"

namespace {

// Only changes on the main thread.
bool analysing = false;

constexpr int MateScoreThinking = 100000;

void printAnalysisThinking(std::uint32_t depth, int score, std::uint32_t nodes, const char* pv) {
    PrintThinking(depth, score, nodes, pv, EngineSearchMilliseconds() / 10);
}

// The search starts one iteration past what the table already knows of the position, and after
// a move in analysis that is often the previous search's depth: seconds may pass before its
// first line. The table's exact verdict is shown at once instead, as its own depth with no
// nodes. Main thread only, with the search thread resting (PvText plays moves on the live
// position).
void printTableThinking() {
    const HashEntry* entry = trustedRootEntry();
    if (entry == nullptr || entryBound(*entry) != BoundExact || entryDepth(*entry) < int(FirstIteration)) return;
    const int depth = entryDepth(*entry);
    char pv[PvTextSize];
    PvText(pv, depth);
    if (PvMoves(pv).empty()) return;
    PrintThinking(std::uint32_t(depth), entryScore(*entry), 0, pv, 0);
}

}  // namespace

bool Analysing() { return analysing; }

void EnterAnalysis() {
    analysing = true;
    logLine("-M: analysis mode");
    ResumeAnalysis();
}

void PauseAnalysis() { CancelEngineSearch(); }

void ResumeAnalysis() {
    if (!positionIsPlayable()) {
        logLine("-M: no position to analyse");
        return;
    }
    // Without a legal move there is nothing to search, but the GUI still learns the verdict:
    // the score of being mated now, or the draw of a stalemate.
    Move moves[MoveListCapacity];
    if (legalMoves(moves) == 0) {
        const bool mated = sideToMoveInCheck();
        std::printf("0 %d 0 0 (%s)\n", mated ? -MateScoreThinking : 0, mated ? "mated" : "stalemate");
        logLine("-M: no legal move to analyse");
        return;
    }
    printTableThinking();
    SearchBudget budget;
    budget.untilStop = true;
    StartEngineSearch(budget, printAnalysisThinking, nullptr);
}

void LeaveAnalysis() {
    PauseAnalysis();
    analysing = false;
    logLine("-M: analysis mode left");
}

void PrintAnalysisStatus() {
    if (!EngineSearchActive()) return;
    const SearchProgress progress = ReadSearchProgress();
    // Before the first root move of an iteration is known there is nothing honest to say.
    if (progress.rootMoves == 0) return;
    std::string line = "stat01: " + std::to_string(EngineSearchMilliseconds() / 10) + " " +
                       std::to_string(progress.nodes) + " " + std::to_string(progress.depth) + " " +
                       std::to_string(progress.rootMoves - progress.rootMoveIndex - 1) + " " +
                       std::to_string(progress.rootMoves);
    if (progress.rootMove != NoMove) {
        char text[6];
        MoveToText(text, progress.rootMove);
        line += ' ';
        line += text;
    }
    line += '\n';
    std::fputs(line.c_str(), stdout);
}
