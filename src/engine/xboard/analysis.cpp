// xboard's analysis mode.
#include "engine/xboard/analysis.h"

#include <cstdio>
#include <string>

#include "engine/session/game_session.h"
#include "engine/session/thinking.h"
#include "notation/move_text.h"
#include "platform/log.h"

namespace {

// Only changes on the command thread.
bool analysing = false;

}  // namespace

bool Analysing() { return analysing; }

void EnterAnalysis() {
    analysing = true;
    logLine("-M: analysis mode");
    ResumeAnalysis();
}

void PauseAnalysis() { gameSession.Cancel(); }

void ResumeAnalysis() {
    // Without a legal move there is nothing to search, but the GUI still learns the verdict:
    // the score of being mated now, or the draw of a stalemate.
    switch (gameSession.Analyse()) {
    case AnalysisOutcome::Mated:
        std::printf("0 %d 0 0 (mated)\n", -MateScoreThinking);
        break;
    case AnalysisOutcome::Stalemated:
        std::printf("0 %d 0 0 (stalemate)\n", 0);
        break;
    case AnalysisOutcome::NoPosition:
    case AnalysisOutcome::Started:
        break;
    }
}

void LeaveAnalysis() {
    PauseAnalysis();
    analysing = false;
    logLine("-M: analysis mode left");
}

void PrintAnalysisStatus() {
    if (!gameSession.Searching()) return;
    const SearchProgress progress = gameSession.Progress();
    // Before the first root move of an iteration is known there is nothing honest to say.
    if (progress.rootMoves == 0) return;
    std::string line = "stat01: " + std::to_string(gameSession.SearchMilliseconds() / 10) + " " +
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
