// The search, supervised on a thread of its own, reporting to the command thread.
#include "engine/session/engine_search.h"

#include <algorithm>
#include <string>
#include <utility>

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

EngineSearch engineSearch;

namespace {

// The Log tells what the clock gave each move.
void logBudget(const SearchBudget& budget) {
    if (budget.timed) {
        logLine("-M: time for the move: ", budget.moveTime, " ms, extra ", budget.extraTime, " ms");
    } else if (!budget.untilStop) {
        logLine("-M: time for the move: to depth ", int(budget.depth));
    }
}

// The move to play for a search's result: the searched move when it is legal, otherwise the
// first legal move the root may search (a search cut off before anything was known of the
// root may leave none or an untested one). NoMove without a legal move.
Move moveToPlay(Move searched) {
    if (isLegalMove(searched) && rootMoveAllowed(searched)) return searched;
    Move moves[MoveListCapacity];
    const int count = legalMoves(moves);
    const Move* allowed = std::find_if(moves, moves + count, rootMoveAllowed);
    const Move move = allowed != moves + count ? *allowed : firstLegalMove();
    if (move != NoMove) logLine("-M: no legal move from the search, the first legal move stands in");
    return move;
}

}  // namespace

void SetReportLine(IterationReport& report, const Move* moves, int count) {
    // A GUI checks the line against the game: it stops where the game would end.
    report.pv.assign(moves, moves + GamePvLength(moves, count));
    report.pvSan = SanLine(report.pv.data(), int(report.pv.size()));
}

void ReadTableLine(IterationReport& report) {
    Move moves[DeepestIteration];
    const int plies = PvPlies(report.score, int(report.depth));
    SetReportLine(report, moves, TableLine(moves, std::min(plies, DeepestIteration), report.score));
}

// On the search thread after each completed iteration, at the root. A GUI is shown every
// node searched, quiescence included (the count other engines show); the Log keeps its own.
void EngineSearch::reportIteration(std::uint32_t depth, int score) {
    EngineSearch& search = engineSearch;
    IterationReport report;
    report.search = search.reportingSearch_.load();
    report.depth = depth;
    report.score = score;
    report.nodes = searchedNodes();
    report.milliseconds = search.milliseconds();
    // The line the iteration proved, continued by the table past a node that took the table's
    // word.
    Move moves[DeepestIteration];
    const int plies = std::min(PvPlies(score, int(depth)), DeepestIteration);
    SetReportLine(report, moves, SearchedLine(moves, plies, score));
    report.line = iterationLine;
    // A node that took the table's result stands for a search to the iteration's depth: no
    // line of a completed iteration ends short of it, however few plies were searched.
    report.selectiveDepth = std::max(std::uint32_t(selectiveDepth), depth);
    report.hashfull = ttHashfull();
    // The move played is the first line's.
    if (iterationLine <= 1) search.lastIteration_ = report;
    PostSearchEvent(std::move(report));
}

// On the search thread at each root move. Not in the first second: the short iterations
// before it would flood the GUI with moves searched in a blink.
void EngineSearch::reportRootMove(std::uint32_t depth, std::uint32_t number, Move move) {
    constexpr std::uint32_t QuietMs = 1000;
    EngineSearch& search = engineSearch;
    if (search.milliseconds() < QuietMs) return;
    PostSearchEvent(RootMoveReport{search.reportingSearch_.load(), depth, move, number});
}

// The search has stopped, the search thread rests in its think handler: what to answer.
SearchAnswer EngineSearch::answerNow() {
    SearchAnswer answer;
    answer.move = moveToPlay(rootBestMove);
    answer.score = rootBestScore;
    const SearchProgress progress = ReadSearchProgress();
    answer.reachedDepth = progress.depth;
    // The published count lags by up to a checkpoint; the resting search's own is exact.
    answer.nodes = searchedNodes();
    answer.milliseconds = milliseconds();
    if (answer.move == NoMove) return answer;
    Move line[2];
    if (PvLine(line, 2) == 2 && line[0] == answer.move) answer.ponder = line[1];
    // The table's entry for the root tells what is known of the move only when it is the
    // result played: an entry of an earlier search may hold the same move with another score,
    // and a book entry holds no score at all. Nor is a verdict deeper than the search's depth
    // limit shown for it: the GUI asked for that depth.
    if (const HashEntry* entry = ttLookup(); entry != nullptr && !isBookEntry(*entry) &&
                                             entryMove(*entry) == answer.move &&
                                             entryScore(*entry) == answer.score &&
                                             std::uint32_t(entryDepth(*entry)) <= maxDepth.load()) {
        answer.verdictKnown = true;
        answer.verdict.depth = std::uint32_t(entryDepth(*entry));
        answer.verdict.score = entryScore(*entry);
        answer.verdict.nodes = answer.nodes;
        answer.verdict.milliseconds = answer.milliseconds;
        if (lastIteration_.depth == answer.verdict.depth && lastIteration_.score == answer.verdict.score &&
            !lastIteration_.pv.empty() && lastIteration_.pv.front() == answer.move) {
            answer.verdict.pv = lastIteration_.pv;
            answer.verdict.pvSan = lastIteration_.pvSan;
        } else {
            ReadTableLine(answer.verdict);
        }
        answer.verdict.hashfull = ttHashfull();
    } else if (!lastIteration_.pv.empty() && lastIteration_.pv.front() == answer.move &&
               lastIteration_.score == answer.score) {
        // The last completed iteration found the move played, with the score played: its line
        // is what is known of it.
        answer.verdictKnown = true;
        answer.verdict = lastIteration_;
        answer.verdict.nodes = answer.nodes;
        answer.verdict.milliseconds = answer.milliseconds;
    }
    return answer;
}

// The search thread is released first: the command thread may play the answer at once.
void EngineSearch::answerAndRelease(bool answers, SearchAnswer answer) {
    releaseSearchThread(Stopped);
    if (!answers) return;
    answer.search = reportingSearch_.load();
    answer.verdict.search = answer.search;
    PostSearchEvent(std::move(answer));
}

// Waits for the end of a timed or depth-limited search, or for a stop, as the budget says.
// True when a timed search's time ran out.
bool EngineSearch::waitAsBudgetSays(const SearchBudget& budget) {
    if (budget.untilStop) {
        wake_.wait();
        return false;
    }
    return !waitForSearch(budget.timed ? budget.moveTime : NoTimeLimit) && budget.timed;
}

// The pondering search runs until the expected reply comes or a stop. True on the reply, with
// the budget the search has from then on.
bool EngineSearch::ponderUntilHitOrStop(SearchBudget& budget) {
    wake_.wait();
    std::lock_guard<std::mutex> guard(ponderLock_);
    pondering_ = false;
    if (!ponderHit_ || stopRequested_) return false;
    ponderHit_ = false;
    wake_.lower();
    budget = hitBudget_;
    return true;
}

void EngineSearch::supervise(SearchBudget budget, bool ponder) {
    if (ponder && !ponderUntilHitOrStop(budget)) {
        // A stop while pondering: UCI still answers; a cancel (xboard's missed reply, any
        // command that changes the game) does not.
        StopEngine();
        const bool answers = !cancelled_;
        answerAndRelease(answers, answers ? answerNow() : SearchAnswer{});
        return;
    }
    if (ponder) {
        // The pondered time counts: the search has the rest of its budget from the start
        // of the pondering.
        const std::uint32_t spent = processMilliseconds() - startMs_;
        if (budget.timed) budget.moveTime = budget.moveTime > spent ? budget.moveTime - spent : 0;
    }
    const bool timeRanOut = waitAsBudgetSays(budget);
    // From here the search stops at the end of the iteration in progress; a root that has
    // just failed low may finish it within the extra time, unless a stop was asked for.
    const std::uint32_t deadline = processMilliseconds();
    engineState = Stopped;
    if (budget.timed && failLow && budget.extraTime > 0 && !stopRequested_) {
        logLine("-M: FL - Extra time");
        waitForSearch(budget.extraTime);
    }
    StopEngine();
    const bool answers = !cancelled_;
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

void EngineSearch::start(const SearchBudget& budget, bool ponder, SearchNumber number) {
    StopEngine();
    stopRequested_ = false;
    cancelled_ = false;
    wake_.lower();
    {
        std::lock_guard<std::mutex> guard(ponderLock_);
        pondering_ = ponder;
        ponderHit_ = false;
    }
    reportingSearch_ = number;
    lastIteration_ = IterationReport{};
    iterationListener = reportIteration;
    rootMoveListener = reportRootMove;
    if (!ponder) logBudget(budget);
    startMs_ = processMilliseconds();
    clearSearchProgress();
    startSearch(ponder ? FullSearchDepth : budget.depth);
    supervisor_ = std::thread(&EngineSearch::supervise, this, budget, ponder);
}

void EngineSearch::wait() {
    if (supervisor_.joinable()) supervisor_.join();
    // Searches run by others (a test suite) report to no one.
    iterationListener = nullptr;
    rootMoveListener = nullptr;
}

bool EngineSearch::ponderHit(const SearchBudget& budget, SearchNumber number) {
    std::lock_guard<std::mutex> guard(ponderLock_);
    if (!pondering_ || stopRequested_) return false;
    logLine("-M: ponder hit");
    logBudget(budget);
    hitBudget_ = budget;
    reportingSearch_ = number;
    // The depth limit of the engine's own search applies from here.
    if (budget.depth < maxDepth.load()) maxDepth = budget.depth;
    ponderHit_ = true;
    wake_.raise();
    return true;
}

void EngineSearch::stop() {
    if (!running()) return;
    stopRequested_ = true;
    abortSearch = 1;
    wake_.raise();
}

void EngineSearch::cancel(SearchNumber staleFrom) {
    if (!running()) return;
    cancelled_ = true;
    stop();
    wait();
    reportingSearch_ = staleFrom;
}

std::uint32_t EngineSearch::milliseconds() const { return processMilliseconds() - startMs_; }
