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
