// Variables through which the command side steers a running search.
#pragma once

#include <atomic>
#include <cstdint>

// Depth of the iteration being searched.
extern std::uint32_t iterationDepth;
// Nonzero tells a running search to unwind at once.
extern std::atomic<std::uint8_t> abortSearch;
// The deepest iteration the search may start, at most 63.
extern std::atomic<std::uint32_t> maxDepth;
// Set while an iteration that failed low is searched again; the time control grants extra time.
extern std::atomic<std::uint8_t> failLow;

// What the search thread is asked to do; each value selects its handler. The command side
// sets it, the search reads it to learn that its time is up.
enum EngineStates : std::uint32_t {
    Stopped = 0,      // force mode: received moves are only played
    Thinking = 1,     // a search runs or is about to
    WaitingMove = 3,  // the engine answers the next received move
    Quitting = 4,     // the worker leaves its loop
};
extern std::atomic<std::uint32_t> engineState;
