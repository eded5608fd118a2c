// The engine's own search, supervised on a thread of its own.
#include "engine/session/engine_search.h"

#include <atomic>
#include <thread>

#include "movegen/legal_moves.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/log.h"
#include "search/root_search.h"
#include "search/search_control.h"
#include "search/search_progress.h"
#include "search/search_thread.h"

namespace {

std::thread supervisor;
// Raised by MoveNow and CancelEngineSearch; a search that only ends on request waits for it.
Event stopRequest(EventMode::ManualReset);
std::atomic<bool> stopRequested;
std::atomic<bool> cancelled;
std::atomic<std::uint32_t> searchStartMs;

// Waits for the end of the search as the budget says, makes it stop, answers unless cancelled
// and releases the search thread.
void supervise(SearchBudget budget, SearchAnswer answer) {
    if (budget.untilStop) {
        stopRequest.wait();
    } else {
        waitForSearch(budget.timed ? budget.moveTime : NoTimeLimit);
    }
    // From here the search stops at the end of the iteration in progress; a root that has
    // just failed low may finish it within the extra time, unless a stop was asked for.
    engineState = Stopped;
    if (budget.timed && failLow && budget.extraTime > 0 && !stopRequested) {
        logLine("-M: FL - Extra time");
        waitForSearch(budget.extraTime);
    }
    stopSearch();

    if (!cancelled && answer != nullptr) {
        const std::int16_t score = rootBestScore;
        answer(MoveToPlay(rootBestMove), score);
    }
    // The worker rests inside its think handler until released.
    releaseSearchThread(Stopped);
}

}  // namespace

void StartEngineSearch(const SearchBudget& budget, IterationListener listener, SearchAnswer answer) {
    WaitForEngineSearch();
    StopEngine();
    stopRequested = false;
    cancelled = false;
    stopRequest.lower();
    iterationListener = listener;
    searchStartMs = processMilliseconds();
    clearSearchProgress();
    startSearch(budget.depth);
    supervisor = std::thread(supervise, budget, answer);
}

bool EngineSearchActive() { return supervisor.joinable(); }

void MoveNow() {
    if (!EngineSearchActive()) return;
    stopRequested = true;
    abortSearch = 1;
    stopRequest.raise();
}

void CancelEngineSearch() {
    if (!EngineSearchActive()) return;
    cancelled = true;
    MoveNow();
    WaitForEngineSearch();
}

void WaitForEngineSearch() {
    if (supervisor.joinable()) supervisor.join();
}

std::uint32_t EngineSearchMilliseconds() { return processMilliseconds() - searchStartMs; }

Move MoveToPlay(Move searched) {
    if (isLegalMove(searched)) return searched;
    const Move move = firstLegalMove();
    if (move != NoMove) logLine("-M: no legal move from the search, the first legal move stands in");
    return move;
}
