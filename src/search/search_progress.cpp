// How far the running search has come.
#include "search/search_progress.h"

#include "search/search_control.h"
#include "search/transposition.h"

PublishedProgress publishedProgress;
int selectiveDepth;
RootMoveListener rootMoveListener;

void clearSearchProgress() {
    publishRootMove(0, 0, 0, 0, NoMove);
    selectiveDepth = 0;
    ttMarkSearchStart();
}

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

bool nodeLimitReached() { return searchLimits.nodes != 0 && searchedNodes() >= searchLimits.nodes; }

void searchCheckpoint() {
    const std::uint64_t nodes = searchedNodes();
    publishedProgress.nodes.store(nodes, std::memory_order_relaxed);
    // From the first node on: the table may start the search at an iteration the limit would
    // never let end, and what the search has then is the move the table holds, or the move it
    // was searching first.
    if (nodeLimitReached()) abortSearch = 1;
}
