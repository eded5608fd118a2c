// The search, supervised on a thread of its own, reporting to the command thread.
#include "engine/session/engine_search.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "engine/session/session_queue.h"
#include "movegen/legal_moves.h"
#include "movegen/san_text.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/log.h"
#include "search/game_pv.h"
#include "search/iterative_deepening.h"
#include "search/pv_text.h"
#include "search/root_search.h"
#include "search/search_control.h"
#include "search/search_line.h"
#include "search/search_progress.h"
#include "search/search_thread.h"
#include "search/transposition.h"

namespace {

std::thread supervisor;

// The Log tells what the clock gave each move.
void logBudget(const SearchBudget& budget) {
    if (budget.timed) {
        logLine("-M: time for the move: ", budget.moveTime, " ms, extra ", budget.extraTime, " ms");
    } else if (!budget.untilStop) {
        logLine("-M: time for the move: to depth ", int(budget.depth));
    }
}
// Raised by MoveNow, Cancel and PonderHit: wakes a search that only ends on request.
Event wake(EventMode::ManualReset);
std::atomic<bool> stopRequested;
std::atomic<bool> cancelled;
std::atomic<std::uint32_t> searchStartMs;
// The number the reports of the running search carry.
std::atomic<SearchNumber> reportingSearch{0};

// The pondering, guarded by the lock: the command thread may hit it while the supervisor
// wakes for a stop.
std::mutex ponderLock;
bool pondering = false;
bool ponderHit = false;
SearchBudget hitBudget;

// The last completed iteration's report, on the search thread: the verdict the search ends
// with is most often that iteration's, and its line is the one the search proved.
IterationReport lastIteration;

}  // namespace

void SetReportLine(IterationReport& report, const Move* moves, int count) {
    // A GUI checks the line against the game: it stops where the game would end.
    report.pv.assign(moves, moves + GamePvLength(moves, count));
    report.pvSan = SanLine(report.pv.data(), int(report.pv.size()));
}

void ReadTableLine(IterationReport& report) {
    Move moves[DeepestIteration];
    const int plies = PvPlies(report.score, int(report.depth));
    SetReportLine(report, moves, TableLine(moves, plies < DeepestIteration ? plies : DeepestIteration, report.score));
}

namespace {

// On the search thread after each completed iteration, at the root. A GUI is shown every
// node searched, quiescence included (the count other engines show); the Log keeps its own.
void reportIteration(std::uint32_t depth, int score) {
    IterationReport report;
    report.search = reportingSearch.load();
    report.depth = depth;
    report.score = score;
    report.nodes = searchedNodes();
    report.milliseconds = EngineSearchMilliseconds();
    // The line the iteration proved, continued by the table past a node that took the table's
    // word.
    Move moves[DeepestIteration];
    SetReportLine(report, moves, SearchedLine(moves, std::min(PvPlies(score, int(depth)), DeepestIteration), score));
    lastIteration = report;
    PostSearchEvent(std::move(report));
}

// The search has stopped, the search thread rests in its think handler: what to answer.
SearchAnswer answerNow() {
    SearchAnswer answer;
    answer.move = MoveToPlay(rootBestMove);
    answer.score = rootBestScore;
    const SearchProgress progress = ReadSearchProgress();
    answer.reachedDepth = progress.depth;
    // The published count lags by up to a checkpoint; the resting search's own is exact.
    answer.nodes = searchedNodes();
    answer.milliseconds = EngineSearchMilliseconds();
    if (answer.move == NoMove) return answer;
    Move line[2];
    if (PvLine(line, 2) == 2 && line[0] == answer.move) answer.ponder = line[1];
    if (const HashEntry* entry = ttLookup(); entry != nullptr && entryMove(*entry) == answer.move) {
        answer.verdictKnown = true;
        answer.verdict.depth = std::uint32_t(entryDepth(*entry));
        answer.verdict.score = entryScore(*entry);
        answer.verdict.nodes = answer.nodes;
        answer.verdict.milliseconds = answer.milliseconds;
        if (lastIteration.depth == answer.verdict.depth && lastIteration.score == answer.verdict.score &&
            !lastIteration.pv.empty() && lastIteration.pv.front() == answer.move) {
            answer.verdict.pv = lastIteration.pv;
            answer.verdict.pvSan = lastIteration.pvSan;
        } else {
            ReadTableLine(answer.verdict);
        }
    }
    return answer;
}

// The search thread is released first: the command thread may play the answer at once.
void answerAndRelease(bool answers, SearchAnswer answer) {
    releaseSearchThread(Stopped);
    if (!answers) return;
    answer.search = reportingSearch.load();
    answer.verdict.search = answer.search;
    PostSearchEvent(std::move(answer));
}

// Waits for the end of a timed or depth-limited search, or for a stop, as the budget says.
// True when a timed search's time ran out.
bool waitAsBudgetSays(const SearchBudget& budget) {
    if (budget.untilStop) {
        wake.wait();
        return false;
    }
    return !waitForSearch(budget.timed ? budget.moveTime : NoTimeLimit) && budget.timed;
}

// The pondering search runs until the expected reply comes or a stop. True on the reply, with
// the budget the search has from then on.
bool ponderUntilHitOrStop(SearchBudget& budget) {
    wake.wait();
    std::lock_guard<std::mutex> guard(ponderLock);
    pondering = false;
    if (!ponderHit || stopRequested) return false;
    ponderHit = false;
    wake.lower();
    budget = hitBudget;
    return true;
}

void supervise(SearchBudget budget, bool ponder) {
    if (ponder && !ponderUntilHitOrStop(budget)) {
        // A stop while pondering: UCI still answers; a cancel (xboard's missed reply, any
        // command that changes the game) does not.
        engineState = Stopped;
        stopSearch();
        const bool answers = !cancelled;
        answerAndRelease(answers, answers ? answerNow() : SearchAnswer{});
        return;
    }
    if (ponder) {
        // The pondered time counts: the search has the rest of its budget from the start
        // of the pondering.
        const std::uint32_t spent = processMilliseconds() - searchStartMs;
        if (budget.timed) budget.moveTime = budget.moveTime > spent ? budget.moveTime - spent : 0;
    }
    const bool timeRanOut = waitAsBudgetSays(budget);
    // From here the search stops at the end of the iteration in progress; a root that has
    // just failed low may finish it within the extra time, unless a stop was asked for.
    const std::uint32_t deadline = processMilliseconds();
    engineState = Stopped;
    if (budget.timed && failLow && budget.extraTime > 0 && !stopRequested) {
        logLine("-M: FL - Extra time");
        waitForSearch(budget.extraTime);
    }
    stopSearch();
    const bool answers = !cancelled;
    SearchAnswer answer;
    if (answers) {
        answer = answerNow();
        answer.deadlineMs = deadline;
        // The overhead that matters is the one after the time has run out; a search that ended
        // before (at its depth, on a mate, on request) puts no clock at risk.
        answer.measuresDelay = timeRanOut && !failLow;
    }
    answerAndRelease(answers, std::move(answer));
}

}  // namespace

void StartEngineSearch(const SearchBudget& budget, bool ponder, SearchNumber number) {
    StopEngine();
    stopRequested = false;
    cancelled = false;
    wake.lower();
    {
        std::lock_guard<std::mutex> guard(ponderLock);
        pondering = ponder;
        ponderHit = false;
    }
    reportingSearch = number;
    lastIteration = IterationReport{};
    iterationListener = reportIteration;
    if (!ponder) logBudget(budget);
    searchStartMs = processMilliseconds();
    clearSearchProgress();
    startSearch(ponder ? FullSearchDepth : budget.depth);
    supervisor = std::thread(supervise, budget, ponder);
}

bool EngineSearchActive() { return supervisor.joinable(); }

void JoinEngineSearch() {
    if (supervisor.joinable()) supervisor.join();
    // Searches run by others (a test suite) report to no one.
    iterationListener = nullptr;
}

bool PonderHitEngineSearch(const SearchBudget& budget, SearchNumber number) {
    std::lock_guard<std::mutex> guard(ponderLock);
    if (!pondering || stopRequested) return false;
    logLine("-M: ponder hit");
    logBudget(budget);
    hitBudget = budget;
    reportingSearch = number;
    // The depth limit of the engine's own search applies from here.
    if (budget.depth < maxDepth.load()) maxDepth = budget.depth;
    ponderHit = true;
    wake.raise();
    return true;
}

void MoveNowEngineSearch() {
    if (!EngineSearchActive()) return;
    stopRequested = true;
    abortSearch = 1;
    wake.raise();
}

void CancelEngineSearch(SearchNumber staleFrom) {
    if (!EngineSearchActive()) return;
    cancelled = true;
    MoveNowEngineSearch();
    JoinEngineSearch();
    reportingSearch = staleFrom;
}

std::uint32_t EngineSearchMilliseconds() { return processMilliseconds() - searchStartMs; }

Move MoveToPlay(Move searched) {
    if (isLegalMove(searched)) return searched;
    const Move move = firstLegalMove();
    if (move != NoMove) logLine("-M: no legal move from the search, the first legal move stands in");
    return move;
}
