// The engine's own search, supervised on a thread of its own.
#include "engine/session/engine_search.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/session/game_record.h"
#include "movegen/legal_moves.h"
#include "notation/move_text.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/log.h"
#include "search/game_history.h"
#include "search/root_search.h"
#include "search/search_control.h"
#include "search/search_progress.h"
#include "search/search_thread.h"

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
// Raised by MoveNow, CancelEngineSearch and PonderHit: wakes a search that only ends on
// request.
Event wake(EventMode::ManualReset);
std::atomic<bool> stopRequested;
std::atomic<bool> cancelled;
std::atomic<std::uint32_t> searchStartMs;

// The pondering, guarded by the lock: the supervisor starts it after a move while the command
// side may already be answering the opponent's next one.
std::mutex ponderLock;
bool pondering = false;
bool ponderHit = false;
// No pondering may start any more: the command side waits for this search's end.
bool ponderRefused = false;
// The session played the expected reply on the game for the pondering.
bool expectedPlayed = false;
char expectedText[6];
SearchBudget hitBudget;

// Waits for the end of a timed or depth-limited search, or for a stop, as the budget says.
void waitAsBudgetSays(const SearchBudget& budget) {
    if (budget.untilStop) {
        wake.wait();
    } else {
        waitForSearch(budget.timed ? budget.moveTime : NoTimeLimit);
    }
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

// After the answer: starts the pondering it asked for, unless the command side has begun to
// wait for the end. True when a pondering search runs.
bool startPondering(const PonderRequest& request) {
    std::lock_guard<std::mutex> guard(ponderLock);
    if (!request.ponder || ponderRefused || cancelled || stopRequested) return false;
    if (request.expected != NoMove) {
        if (!isLegalMove(request.expected)) return false;
        CommitGameMove(request.expected);
        RecordGameMove(request.expected);
        expectedPlayed = true;
    }
    if (request.expected == NoMove) {
        expectedText[0] = '\0';
    } else {
        MoveToText(expectedText, request.expected);
    }
    pondering = true;
    ponderHit = false;
    logLine("-M: pondering on ", expectedText[0] != '\0' ? static_cast<const char*>(expectedText) : "the position");
    searchStartMs = processMilliseconds();
    clearSearchProgress();
    startSearch(FullSearchDepth);
    return true;
}

// Waits for the end of the search as the budget says, makes it stop, answers unless cancelled
// and releases the search thread; then ponders when the answer asks for it, and again.
void supervise(SearchBudget budget, SearchAnswer answer, bool ponder) {
    for (;;) {
        if (ponder && !ponderUntilHitOrStop(budget)) {
            // A stop while pondering: UCI still answers; a cancel (xboard's missed reply, any
            // command that changes the game) does not.
            engineState = Stopped;
            stopSearch();
            if (!cancelled && answer != nullptr) answer(MoveToPlay(rootBestMove), rootBestScore);
            releaseSearchThread(Stopped);
            return;
        }
        if (!ponder) waitAsBudgetSays(budget);
        if (ponder) {
            // The pondered time counts: the search has the rest of its budget from the start
            // of the pondering.
            const std::uint32_t spent = processMilliseconds() - searchStartMs;
            if (budget.timed) budget.moveTime = budget.moveTime > spent ? budget.moveTime - spent : 0;
            waitAsBudgetSays(budget);
        }
        // From here the search stops at the end of the iteration in progress; a root that has
        // just failed low may finish it within the extra time, unless a stop was asked for.
        const std::uint32_t deadline = processMilliseconds();
        engineState = Stopped;
        if (budget.timed && failLow && budget.extraTime > 0 && !stopRequested) {
            logLine("-M: FL - Extra time");
            waitForSearch(budget.extraTime);
        }
        stopSearch();

        PonderRequest request;
        if (!cancelled && answer != nullptr) {
            const std::int16_t score = rootBestScore;
            request = answer(MoveToPlay(rootBestMove), score);
            if (budget.timed && !failLow) NoteAnswerDelay(processMilliseconds() - deadline);
        }
        // The worker rests inside its think handler until released.
        releaseSearchThread(Stopped);
        if (!startPondering(request)) return;
        ponder = true;
    }
}

}  // namespace

void StartEngineSearch(const SearchBudget& budget, IterationListener listener, SearchAnswer answer,
                       bool ponder) {
    WaitForEngineSearch();
    StopEngine();
    stopRequested = false;
    cancelled = false;
    wake.lower();
    {
        std::lock_guard<std::mutex> guard(ponderLock);
        pondering = ponder;
        ponderHit = false;
        ponderRefused = false;
        expectedPlayed = false;
        expectedText[0] = '\0';
    }
    iterationListener = listener;
    if (!ponder) logBudget(budget);
    searchStartMs = processMilliseconds();
    clearSearchProgress();
    startSearch(ponder ? FullSearchDepth : budget.depth);
    supervisor = std::thread(supervise, budget, answer, ponder);
}

bool EngineSearchActive() { return supervisor.joinable(); }

bool Pondering() {
    std::lock_guard<std::mutex> guard(ponderLock);
    return pondering;
}

bool PonderHit(const char* replyText, SearchBudget (*budgetNow)()) {
    std::lock_guard<std::mutex> guard(ponderLock);
    if (!pondering) return false;
    if (replyText != nullptr && (!expectedPlayed || std::strcmp(replyText, expectedText) != 0)) return false;
    logLine("-M: ponder hit");
    // The reply is in the game now for good.
    expectedPlayed = false;
    const SearchBudget budget = budgetNow();
    logBudget(budget);
    hitBudget = budget;
    // The depth limit of the engine's own search applies from here.
    if (budget.depth < maxDepth.load()) maxDepth = budget.depth;
    ponderHit = true;
    wake.raise();
    return true;
}

void RefusePondering() {
    std::lock_guard<std::mutex> guard(ponderLock);
    ponderRefused = true;
}

void MoveNow() {
    if (!EngineSearchActive()) return;
    stopRequested = true;
    abortSearch = 1;
    wake.raise();
}

void CancelEngineSearch() {
    if (!EngineSearchActive()) return;
    {
        std::lock_guard<std::mutex> guard(ponderLock);
        ponderRefused = true;
    }
    cancelled = true;
    MoveNow();
    if (supervisor.joinable()) supervisor.join();
    // The expected reply of a pondering that did not come is no move of the game.
    if (expectedPlayed) {
        expectedPlayed = false;
        TakeBack(1, "pondering");
    }
}

void WaitForEngineSearch() {
    if (!EngineSearchActive()) return;
    bool ponders;
    {
        std::lock_guard<std::mutex> guard(ponderLock);
        ponderRefused = true;
        ponders = pondering;
    }
    // A pondering asked to stop (UCI's "stop") answers; any other would never end by itself.
    if (ponders && !stopRequested) {
        CancelEngineSearch();
    } else if (supervisor.joinable()) {
        supervisor.join();
    }
}

std::uint32_t EngineSearchMilliseconds() { return processMilliseconds() - searchStartMs; }

Move MoveToPlay(Move searched) {
    if (isLegalMove(searched)) return searched;
    const Move move = firstLegalMove();
    if (move != NoMove) logLine("-M: no legal move from the search, the first legal move stands in");
    return move;
}
