// The worker thread's loop and handlers, and the start and stop handshakes.
#include "search/search_thread.h"

#include <algorithm>

#include "search/iterative_deepening.h"
#include "search/search_control.h"
#include "search/search_plies.h"

Event engineStoppedSignal(EventMode::ManualReset);
ThreadHandle searchThread;
std::uint8_t searchDepthLimit = DeepestIteration;

namespace {

// The main thread raises the start signal to wake the worker; the worker acknowledges each
// start with the started signal.
Event engineStartSignal(EventMode::AutoReset);
Event engineStartedSignal(EventMode::AutoReset);

void IdleHandler() {
    engineStoppedSignal.raise();
    engineStartSignal.wait();
    engineStoppedSignal.lower();
}

// The search runs, then the worker rests inside this handler until the main thread has
// taken the result and releases it; the release is acknowledged like a start.
void ThinkHandler() {
    engineStartedSignal.raise();
    iterativeDeepening();
    IdleHandler();
    engineStartedSignal.raise();
}

void QuitHandler() {}

using Handler = void (*)();
// State 2 is never used and never selected.
constexpr Handler handlers[5] = {IdleHandler, ThinkHandler, nullptr, IdleHandler, QuitHandler};

void SearchThreadMain() {
    std::uint32_t state = engineState.load();
    for (;;) {
        handlers[state]();
        const bool searched = state == Thinking;
        state = engineState.load();
        if (state == Quitting) break;
        // Once released, the main thread may ask for the next search before this thread is
        // back in the idle handler. That search's start signal is taken here, as the idle
        // handler would have taken it: left raised, it would wake the worker for a later
        // request out of turn, and the main thread would end up waiting for an
        // acknowledgement that never comes.
        if (searched && state == Thinking) {
            engineStartSignal.wait();
            state = engineState.load();
        }
    }
    engineStartedSignal.raise();
}

}  // namespace

void CreateSignals() {
    // The events exist from program start and are unnamed, so no other process can reach
    // them; what remains is to make sure both start lowered.
    engineStoppedSignal.lower();
    engineStartedSignal.lower();
    // Every search starts from the root record.
    plyCursor = searchPlies;
}

ThreadHandle StartSearchThread() { return startThread(SearchThreadMain); }

void StopEngine() {
    engineState = Stopped;
    abortSearch = 1;
    engineStoppedSignal.wait();
}

void StartEngine(std::uint8_t depth) {
    const std::uint32_t limit = std::min<std::uint32_t>(searchDepthLimit, DeepestIteration);
    maxDepth = depth >= limit ? limit : depth;
    abortSearch = 0;
    engineStartSignal.raise();
    engineStartedSignal.wait();
}

void startSearch(std::uint8_t depth) {
    engineState = Thinking;
    StartEngine(depth);
}

bool waitForSearch(std::uint32_t milliseconds) {
    if (milliseconds == NoTimeLimit) {
        engineStoppedSignal.wait();
        return true;
    }
    return engineStoppedSignal.waitFor(milliseconds);
}

bool runSearch(std::uint8_t depth, std::uint32_t timeLimit) {
    startSearch(depth);
    return waitForSearch(timeLimit);
}

void releaseSearchThread(EngineStates restingState) {
    engineState = restingState;
    StartEngine(FullSearchDepth);
}

void endSearchThread() {
    StopEngine();
    engineState = Quitting;
    StartEngine(FullSearchDepth);
    joinThread(searchThread);
}
