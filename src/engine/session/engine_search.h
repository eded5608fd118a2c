// The search, run while the command thread goes on reading: a supervising thread keeps its
// time and ends it, then reports the answer (SearchAnswer) to the command thread; each
// completed iteration is reported as it ends (IterationReport). Neither writes the game: the
// session applies the reports. Only the session drives a search, one at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "board/types.h"
#include "engine/session/clock.h"
#include "engine/session/search_events.h"
#include "platform/event.h"

// One search at a time, from its start to its answer: the one way the session runs a search.
// It drives the worker thread through StartEngine and StopEngine (search_thread.h).
class EngineSearch {
public:
    // Starts a search of the live position within the budget, its reports numbered `number`,
    // and returns while it runs. The search thread must rest. A pondering search runs until
    // ponderHit gives it a budget, or until stopped.
    void start(const SearchBudget& budget, bool ponder, SearchNumber number);
    // The answer of the search has been taken from the inbox: returns once its supervisor is
    // done.
    void wait();
    // The pondering search goes on as the engine's own, within the budget less the time it has
    // pondered; its reports are numbered `number` from now on. False when it was not pondering.
    bool ponderHit(const SearchBudget& budget, SearchNumber number);
    // The search ends now and answers with the best move found so far. Returns at once.
    void stop();
    // The search ends without an answer; returns when the search thread rests. Reports already
    // on their way carry a number the session no longer expects.
    void cancel(SearchNumber staleFrom);
    // Milliseconds since the running (or last) search started.
    std::uint32_t milliseconds() const;

private:
    // Whether a search started here has not yet been waited for.
    bool running() const { return supervisor_.joinable(); }
    static void reportIteration(std::uint32_t depth, int score);
    static void reportRootMove(std::uint32_t depth, std::uint32_t number, Move move);
    SearchAnswer answerNow();
    void answerAndRelease(bool answers, SearchAnswer answer);
    bool waitAsBudgetSays(const SearchBudget& budget);
    bool ponderUntilHitOrStop(SearchBudget& budget);
    void supervise(SearchBudget budget, bool ponder);

    std::thread supervisor_;
    // Raised by stop, cancel and ponderHit: wakes a search that only ends on request.
    Event wake_{EventMode::ManualReset};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<std::uint32_t> startMs_{0};
    // The number the reports of the running search carry.
    std::atomic<SearchNumber> reportingSearch_{0};
    // The pondering, guarded by the lock: the command thread may hit it while the supervisor
    // wakes for a stop.
    std::mutex ponderLock_;
    bool pondering_ = false;
    bool ponderHit_ = false;
    SearchBudget hitBudget_;
    // The last completed iteration's report, on the search thread: the verdict the search ends
    // with is most often that iteration's, and its line is the one the search proved.
    IterationReport lastIteration_;
};

extern EngineSearch engineSearch;

// The line of a report: the moves from the live position, cut where the game would end, and
// the same in SAN. Only where the live position is the root, as below.
void SetReportLine(IterationReport& report, const Move* moves, int count);
// The table's line from the live position for the report's score and depth (the depth's
// plies, or for a mate the whole way to it), as moves and in SAN. Only where the live position
// is the root: with the search thread at rest or between iterations.
void ReadTableLine(IterationReport& report);
