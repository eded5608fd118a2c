// The worker thread that runs every search, and the signals the main thread drives it with.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/event.h"
#include "platform/thread.h"
#include "search/search_control.h"


// Raised by the worker for as long as it rests.
extern Event engineStoppedSignal;
extern ThreadHandle searchThread;
// The deepest iteration any search may start (DeepestIteration unless lowered):
// harnesses that feed the command loop at high speed keep every search tiny with it.
extern std::uint8_t searchDepthLimit;

// Readies the stopped and started signals; the search's ply cursor rests at the root.
void CreateSignals();
ThreadHandle StartSearchThread();
// Returns once the worker rests with no search running: a running search unwinds first, one
// that has ended already returns at once. Leaves engineState at Stopped.
void StopEngine();
// Wakes the worker for what engineState now says (set it first), with the given depth limit.
void StartEngine(std::uint8_t depth);

// The search thread's whole cycle, on which the session's EngineSearch and the test suites run
// every search: a search is started from rest, ends (by itself or by StopEngine), its result
// is read, and then the worker is released to rest in the given state before the next search
// may start.

// No limit for runSearch and waitForSearch.
inline constexpr std::uint32_t NoTimeLimit = 0xffffffffu;
// Any depth of DeepestIteration or more lets the search go as deep as it can.
inline constexpr std::uint8_t FullSearchDepth = 64;

// Starts a search of the live position to the depth and returns while it runs.
void startSearch(std::uint8_t depth);
// Waits until the search has ended or the milliseconds have passed; true when it has ended.
bool waitForSearch(std::uint32_t milliseconds);
// Starts a search and waits for its end, at most the milliseconds (NoTimeLimit: no limit);
// true when it has ended by then.
bool runSearch(std::uint8_t depth, std::uint32_t timeLimit);
// After a search has ended: the worker leaves it and rests in the state given (Stopped or
// WaitingMove), ready for the next one.
void releaseSearchThread(EngineStates restingState);
// With the worker resting: it leaves its loop, and the thread is joined.
void endSearchThread();
