// xboard's analysis mode.
#include "engine/analysis.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "board/types.h"
#include "movegen/legal_moves.h"
#include "movegen/ply_record.h"
#include "platform/log.h"
#include "search/iterative_deepening.h"
#include "search/pv_text.h"
#include "search/scores.h"
#include "search/search_control.h"
#include "search/search_plies.h"
#include "search/search_thread.h"
#include "search/transposition.h"

namespace {

using Clock = std::chrono::steady_clock;

// Both only change on the main thread: analysing whenever, searchStarted only with the search
// thread resting. searchStarted stays set after a search has ended by itself until the worker
// is released, which is how the analysis rests until the next command.
bool analysing = false;
bool searchStarted = false;
// When the analysis of the current position began. Written before the search starts, read by
// the search thread's listener.
Clock::time_point analysisStart;

constexpr int MateScoreThinking = 100000;
// Mate scores lie within one search's plies of the mate score itself.
constexpr int MateScoreFloor = MateBase - SearchPlyCount;
constexpr int PvBufferSize = 512;
constexpr int MoveTextMaxLength = 5;

std::uint32_t centisecondsSinceStart() {
    const auto elapsed = Clock::now() - analysisStart;
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 10);
}

// Runs on the search thread after each completed iteration. One write per line, so a line
// never mixes with another.
void printThinking(std::uint32_t depth, int score, std::uint32_t nodes, const char* pv) {
    char moves[PvBufferSize];
    ThinkingPv(pv, moves, PvBufferSize);
    char line[PvBufferSize + 64];
    std::snprintf(line, sizeof line, "%u %d %u %u %s\n", unsigned(depth), ThinkingScore(score),
                  unsigned(centisecondsSinceStart()), unsigned(nodes), moves);
    std::fputs(line, stdout);
}

// The search starts one iteration past what the table already knows of the position, and after a
// move in analysis that is often the previous search's depth: seconds may pass before its first
// line. The table's exact verdict is shown at once instead, as its own depth with no nodes.
// Main thread only, with the search thread resting (PvText plays moves on the live position).
void printTableThinking() {
    const HashEntry* entry = ttLookup();
    if (entry == nullptr || entryBound(*entry) != BoundExact || entryDepth(*entry) < int(FirstIteration)) return;
    const int depth = entryDepth(*entry);
    const int score = entryScore(*entry);
    char pv[PvTextSize];
    PvText(pv, depth);
    char moves[PvBufferSize];
    ThinkingPv(pv, moves, PvBufferSize);
    if (moves[0] == '\0') return;
    std::printf("%d %d 0 0 %s\n", depth, ThinkingScore(score), moves);
}

bool isMoveText(const char* word, std::size_t length) {
    if (length != 4 && length != MoveTextMaxLength) return false;
    for (int i = 0; i < 4; i += 2) {
        if (word[i] < 'a' || word[i] > 'h' || word[i + 1] < '1' || word[i + 1] > '8') return false;
    }
    return length == 4 || std::strchr("qrbn", word[4]) != nullptr;
}

}  // namespace

int ThinkingScore(int score) {
    if (score >= MateScoreFloor) return MateScoreThinking + (MateBase - score + 1) / 2;
    if (score <= -MateScoreFloor) return -MateScoreThinking - (MateBase + score + 1) / 2;
    return score;
}

void ThinkingPv(const char* pv, char* buffer, int size) {
    int used = 0;
    buffer[0] = '\0';
    for (const char* word = pv;;) {
        while (*word == ' ') ++word;
        const std::size_t length = std::strcspn(word, " ");
        if (length == 0 || !isMoveText(word, length)) return;
        if (used + int(length) + 1 >= size) return;
        if (used > 0) buffer[used++] = ' ';
        std::memcpy(buffer + used, word, length);
        used += int(length);
        buffer[used] = '\0';
        word += length;
    }
}

bool Analysing() { return analysing; }

void EnterAnalysis() {
    StopEngine();
    analysing = true;
    logLine("-M: analysis mode");
    ResumeAnalysis();
}

void PauseAnalysis() {
    if (!searchStarted) return;
    stopSearch();
    releaseSearchThread(Stopped);
    searchStarted = false;
}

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
    analysisStart = Clock::now();
    printTableThinking();
    iterationListener = printThinking;
    startSearch(FullSearchDepth);
    searchStarted = true;
}

void LeaveAnalysis() {
    PauseAnalysis();
    iterationListener = nullptr;
    analysing = false;
    engineState = Stopped;
    logLine("-M: analysis mode left");
}
