#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movegen/legal_moves.h"
#include "search/iterative_deepening.h"
#include "search/root_search.h"
#include "search/scores.h"
#include "search/search_progress.h"
#include "search_fixture.h"

namespace {

class SearchLimitsTest : public SearchFixture {};

constexpr const char* Middlegame = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

TEST_F(SearchLimitsTest, ANodeLimitEndsTheSearchAtTheLimitFromTheFirstIterationOn) {
    // The limit is looked at when the count reaches it, and the search then unwinds within a
    // line. A second search of the position starts deep, where the table's root entry ends, and
    // is held to the limit all the same; a search stopped before any iteration ends plays a
    // legal move.
    constexpr std::uint64_t Unwinding = 500;
    for (const std::uint64_t limit : {std::uint64_t(1), std::uint64_t(1000), std::uint64_t(200000)}) {
        SCOPED_TRACE(limit);
        setUpFen(Middlegame);
        for (int search = 0; search < 3; ++search) {
            SCOPED_TRACE(search);
            log.str("");
            searchLimits.nodes = limit;
            abortSearch = 0;
            const Move move = iterativeDeepening();
            EXPECT_TRUE(isLegalMove(move)) << textOf(move);
            EXPECT_GE(searchedNodes(), limit);
            EXPECT_LT(searchedNodes(), limit + Unwinding);
        }
    }
}

TEST_F(SearchLimitsTest, AMateLimitEndsTheSearchAtAMateThatShortOrWhenTheDepthRunsOut) {
    // Mate in three (Rg6+ ... ), found at depth 5 whatever the limit; without a mate the depth
    // limit ends the search.
    struct MateLimitCase {
        const char* fen;
        int mateMoves;
        std::uint32_t depthLimit;
        int lastDepth;
    };
    const MateLimitCase cases[] = {
        {"8/8/k7/7R/8/8/8/5KR1 w - -", 3, 20, 5},
        {Middlegame, 2, 4, 4},
    };
    for (const MateLimitCase& c : cases) {
        SCOPED_TRACE(c.fen);
        log.str("");
        setUpFen(c.fen);
        searchLimits.mateMoves = c.mateMoves;
        maxDepth = c.depthLimit;
        iterativeDeepening();
        ASSERT_FALSE(completedDepths().empty());
        EXPECT_EQ(completedDepths().back(), c.lastDepth);
    }
}

// A mate score found deeper than the nominal depth through the table ends a search with a mate
// limit once it is within the limit: the second search of the position finds its root entry.
TEST_F(SearchLimitsTest, AMateLimitAcceptsAMateFoundThroughTheTable) {
    setUpFen("8/8/k7/7R/8/8/8/5KR1 w - -");
    maxDepth = 9;
    iterativeDeepening();
    log.str("");
    searchLimits.mateMoves = 3;
    maxDepth = 63;
    const Move move = iterativeDeepening();
    EXPECT_EQ(textOf(move), "g1g6");
    EXPECT_NE(log.str().find("--- MATE: " + std::to_string(MateBase - 5)), std::string::npos) << log.str();
}

TEST_F(SearchLimitsTest, ADepthLimitBelowTwoSearchesOneIterationOfDepthOne) {
    for (const std::uint32_t limit : {0u, 1u}) {
        SCOPED_TRACE(limit);
        log.str("");
        // The queen takes the rook: seen by depth 1's quiescence search.
        setUpFen("4k3/8/8/3q4/8/8/R7/4K3 b - -");
        maxDepth = limit;
        EXPECT_EQ(textOf(iterativeDeepening()), "d5a2");
        EXPECT_EQ(completedDepths(), std::vector<int>{1});
    }
    // A mate in one is a mate at depth 1.
    setUpFen("k7/7R/8/8/8/8/8/5KR1 w - -");
    maxDepth = 1;
    EXPECT_EQ(textOf(iterativeDeepening()), "g1g8");
    EXPECT_EQ(rootBestScore, MateBase - 1);
}

// A deep exact entry for the root starts the search one iteration past it; a depth limit below
// that still gets its iteration, shown in the Log, and no deeper one.
TEST_F(SearchLimitsTest, ADepthLimitHoldsBelowTheDepthOfTheTablesRootEntry) {
    for (const std::uint32_t limit : {1u, 2u, 3u, 6u}) {
        SCOPED_TRACE(limit);
        log.str("");
        setUpFen(Middlegame);
        ttStore(7, BoundExact, 40, moveOf("e2a6"));
        maxDepth = limit;
        EXPECT_TRUE(isLegalMove(iterativeDeepening()));
        EXPECT_EQ(completedDepths(), std::vector<int>{int(limit)}) << log.str();
    }
}

TEST_F(SearchLimitsTest, ARestrictionToSomeRootMovesSearchesOnlyThoseAndIgnoresTheTablesVerdict) {
    setUpFen(initialFen);
    // The table's verdict for the root, deep and exact, names a move outside the restriction.
    ttStore(20, BoundExact, 30, moveOf("e2e4"));
    searchLimits.rootMoves[0] = moveOf("a2a3");
    searchLimits.rootMoves[1] = moveOf("h2h3");
    searchLimits.rootMoveCount = 2;
    maxDepth = 4;
    const Move move = iterativeDeepening();
    EXPECT_TRUE(textOf(move) == "a2a3" || textOf(move) == "h2h3") << textOf(move);
    EXPECT_EQ(completedDepths().back(), 4);
    // The line logged starts with the move played, and the table's verdict stays its own.
    EXPECT_NE(log.str().find("\t" + textOf(move) + " "), std::string::npos) << log.str();
    EXPECT_EQ(entryMove(*ttLookup()), moveOf("e2e4"));

    // Moves that are not there restrict nothing.
    log.str("");
    searchLimits.rootMoves[0] = makeMoveCode(40, 32);  // a3a4: no man on a3
    searchLimits.rootMoveCount = 1;
    clearTranspositionTable();
    maxDepth = 3;
    EXPECT_TRUE(isLegalMove(iterativeDeepening()));
}

TEST_F(SearchLimitsTest, TheNodeCountShownCountsEveryNodeAndIsPublishedAsTheSearchGoes) {
    setUpFen(Middlegame);
    clearSearchProgress();
    maxDepth = 4;
    iterativeDeepening();
    EXPECT_EQ(searchedNodes(), std::uint64_t(searchCounters.nodeCount) + searchCounters.qnodeCount);
    EXPECT_GT(searchCounters.qnodeCount, 0u);
    const std::uint64_t published = ReadSearchProgress().nodes;
    EXPECT_GT(published, searchCounters.nodeCount / 2);
    EXPECT_LE(published, searchedNodes());

    // Between root moves the count moves on every CheckpointInterval nodes.
    clearSearchCounters();
    clearSearchProgress();
    for (std::uint32_t i = 0; i < CheckpointInterval; ++i) countNode(searchCounters.qnodeCount);
    EXPECT_EQ(ReadSearchProgress().nodes, CheckpointInterval);

    // Past 2^32 (about twenty minutes of analysis) the count goes on rising, and a node limit
    // beyond it is still met.
    const std::uint64_t beyond = std::uint64_t(1) << 33;
    searchCounters.nodeCount = beyond - CheckpointInterval - 1;
    searchLimits.nodes = beyond;
    for (std::uint32_t i = 0; i < CheckpointInterval; ++i) countNode(searchCounters.nodeCount);
    EXPECT_EQ(ReadSearchProgress().nodes, beyond);
    EXPECT_TRUE(nodeLimitReached());
    EXPECT_EQ(abortSearch.load(), 1);
    abortSearch = 0;
}

}  // namespace
