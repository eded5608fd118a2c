// The worker thread that runs every search, and the signals the main thread drives it with.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/event.h"
#include "platform/thread.h"
#include "search/search_control.h"


// The main thread raises the start signal to wake the worker. The worker keeps the stopped
// signal raised for as long as it rests and acknowledges each start with the started signal.
extern Event engineStartSignal;
extern Event engineStoppedSignal;
extern Event engineStartedSignal;
extern ThreadHandle searchThread;
// The deepest iteration any search may start (63, the engine's own limit, unless lowered):
// harnesses that feed the command loop at high speed keep every search tiny with it.
extern std::uint8_t searchDepthLimit;

// Readies the stopped and started signals; the search's ply cursor rests at the root.
void CreateSignals();
ThreadHandle StartSearchThread();
// Returns once the worker rests with no search running; leaves engineState at Stopped.
void StopEngine();
// Wakes the worker for what engineState now says (set it first), with the given depth limit.
void StartEngine(std::uint8_t depth);
