// How far the running search has come, published at every root move for the command side to
// read while the search runs (xboard's periodic status in analysis).
#pragma once

#include <atomic>
#include <cstdint>

#include "board/types.h"

struct SearchProgress {
    std::uint32_t depth = 0;          // the iteration being searched
    std::uint32_t nodes = 0;          // nodes searched when the root move was taken up
    std::uint32_t rootMoveIndex = 0;  // the root move being searched, from 0
    std::uint32_t rootMoves = 0;      // the moves of the root list; 0 before the first is known
    Move rootMove = NoMove;
};

// Relaxed stores: each field is read on its own, a momentary mix of two root moves is harmless.
struct PublishedProgress {
    std::atomic<std::uint32_t> depth{0};
    std::atomic<std::uint32_t> nodes{0};
    std::atomic<std::uint32_t> rootMoveIndex{0};
    std::atomic<std::uint32_t> rootMoves{0};
    std::atomic<Move> rootMove{NoMove};
};
extern PublishedProgress publishedProgress;

// The search thread, at each root move it takes up.
inline void publishRootMove(std::uint32_t depth, std::uint32_t nodes, std::uint32_t index,
                            std::uint32_t count, Move move) {
    constexpr auto order = std::memory_order_relaxed;
    publishedProgress.depth.store(depth, order);
    publishedProgress.nodes.store(nodes, order);
    publishedProgress.rootMoveIndex.store(index, order);
    publishedProgress.rootMoves.store(count, order);
    publishedProgress.rootMove.store(move, order);
}

// A new search has nothing to tell yet.
void clearSearchProgress();
SearchProgress ReadSearchProgress();
