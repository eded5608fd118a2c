// How far the running search has come, published at every root move for the command side to
// read while the search runs (xboard's periodic status in analysis).
#pragma once

#include <atomic>
#include <cstdint>

#include "board/types.h"
#include "search/search_control.h"
#include "search/search_plies.h"

struct SearchProgress {
    std::uint32_t depth = 0;          // the iteration being searched
    std::uint64_t nodes = 0;          // nodes of every kind searched so far (searchedNodes)
    std::uint32_t rootMoveIndex = 0;  // the root move being searched, from 0
    std::uint32_t rootMoves = 0;      // the moves of the root list; 0 before the first is known
    Move rootMove = NoMove;
};

// Relaxed stores: each field is read on its own, a momentary mix of two root moves is harmless.
struct PublishedProgress {
    std::atomic<std::uint32_t> depth{0};
    std::atomic<std::uint64_t> nodes{0};
    std::atomic<std::uint32_t> rootMoveIndex{0};
    std::atomic<std::uint32_t> rootMoves{0};
    std::atomic<Move> rootMove{NoMove};
};
extern PublishedProgress publishedProgress;

// The search thread, at each root move it takes up.
inline void publishRootMove(std::uint32_t depth, std::uint64_t nodes, std::uint32_t index,
                            std::uint32_t count, Move move) {
    constexpr auto order = std::memory_order_relaxed;
    publishedProgress.depth.store(depth, order);
    publishedProgress.nodes.store(nodes, order);
    publishedProgress.rootMoveIndex.store(index, order);
    publishedProgress.rootMoves.store(count, order);
    publishedProgress.rootMove.store(move, order);
}

// The deepest ply below the root that a node of the running search has reached, quiescence
// included: UCI's seldepth. Kept over the whole search, so it never falls between iterations.
// A plain int written by the search thread alone, which also reads it when it reports.
extern int selectiveDepth;
inline void reachPly(int distance) {
    if (distance > selectiveDepth) selectiveDepth = distance;
}

// Told of each root move the search takes up (its place in the root list from 1), on the
// search thread; null when no one listens, as in a test suite or the bench.
using RootMoveListener = void (*)(std::uint32_t depth, std::uint32_t number, Move move);
extern RootMoveListener rootMoveListener;

// A new search has nothing to tell yet: the progress and the selective depth start again, and
// the table's sample is taken for the search's hashfull (ttMarkSearchStart).
void clearSearchProgress();
SearchProgress ReadSearchProgress();

// Every node the search has entered: root, alpha-beta and quiescence. This is the count a GUI
// is shown; the Log keeps the alpha-beta and root count (nodeCount) of its own.
inline std::uint64_t searchedNodes() {
    return searchCounters.nodeCount + searchCounters.qnodeCount;
}

// Every this many nodes, counting both kinds together, the count is published and the node
// limit looked at, so that a status line follows the search between root moves; the limit is
// looked at also when the count reaches it.
inline constexpr std::uint32_t CheckpointInterval = 4096;
void searchCheckpoint();
// Counts a node in the counter (nodeCount or qnodeCount) of its kind. The sum of the two rises
// by one at every call, so it meets each multiple of the interval, and the limit, exactly.
inline void countNode(std::uint64_t& counter) {
    ++counter;
    const std::uint64_t nodes = searchedNodes();
    if ((nodes & (CheckpointInterval - 1)) == 0 || nodes == searchLimits.nodes) searchCheckpoint();
}
// Whether the node limit (if any) has been reached.
bool nodeLimitReached();
