// How far the running search has come.
#include "search/search_progress.h"

PublishedProgress publishedProgress;

void clearSearchProgress() { publishRootMove(0, 0, 0, 0, NoMove); }

SearchProgress ReadSearchProgress() {
    constexpr auto order = std::memory_order_relaxed;
    SearchProgress progress;
    progress.depth = publishedProgress.depth.load(order);
    progress.nodes = publishedProgress.nodes.load(order);
    progress.rootMoveIndex = publishedProgress.rootMoveIndex.load(order);
    progress.rootMoves = publishedProgress.rootMoves.load(order);
    progress.rootMove = publishedProgress.rootMove.load(order);
    return progress;
}
