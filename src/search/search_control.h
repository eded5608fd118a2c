// Variables through which the command side steers a running search.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/types.h"
#include "movegen/ply_record.h"

// The deepest iteration a search may start, and so the longest line it proves and shows: one
// move per ply of it, a mate's line included (the table's records past that depth are cut).
inline constexpr int DeepestIteration = 63;

// Depth of the iteration being searched.
extern std::uint32_t iterationDepth;
// Nonzero tells a running search to unwind at once.
extern std::atomic<std::uint8_t> abortSearch;
// The deepest iteration this search may start, at most DeepestIteration.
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

// Limits a front end may set before it starts a search (UCI's "go nodes", "go mate",
// "go searchmoves"); a search without them is searched as ever. They hold until changed:
// clearSearchLimits before setting those of the next search.
struct SearchLimits {
    // Stop after about this many nodes of every kind (root, alpha-beta, quiescence); 0: none.
    // Looked at during the search, the first iteration too: a search stopped before any
    // iteration ends plays the move the table holds for the root, or the one searched first.
    std::uint64_t nodes = 0;
    // Stop once a mate in this many moves or fewer, for the side to move, is found by a
    // completed iteration; 0: none. The depth limit still ends the search when none is.
    int mateMoves = 0;
    // Search only these root moves (legal ones: the front end checks); 0: every move.
    int rootMoveCount = 0;
    Move rootMoves[MoveListCapacity];
    // The best this many root moves are searched and shown, each line with the ones before it
    // left out; the move played is the first line's. 1: the one best line, as always.
    int multiPv = 1;
};
extern SearchLimits searchLimits;
void clearSearchLimits();
// Whether the move may be searched at the root under the limits.
bool rootMoveAllowed(Move move);

// The most lines a search shows at once.
inline constexpr int MaxMultiPv = 64;
// While a further line of a multi-line search is searched, the root moves of the lines
// before it, which the root leaves out; none otherwise.
struct LinesSearched {
    int count = 0;
    Move moves[MaxMultiPv];
};
extern LinesSearched linesSearched;
bool leftOutAtRoot(Move move);
