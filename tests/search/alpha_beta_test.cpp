#include <gtest/gtest.h>

#include <vector>

#include "search/alpha_beta.h"
#include "search/scores.h"
#include "search_fixture.h"

namespace {

constexpr std::int16_t Low = -8100;
constexpr std::int16_t High = 8099;

class AlphaBetaTest : public SearchFixture {};

struct NoMoveCase {
    const char* fen;
    const char* move;  // leads to a position without a legal move
    Move marker;
    int score;  // at distance 1 from the root
};

TEST_F(AlphaBetaTest, ANodeWithoutLegalMoveIsMatedOrStalematedAndStoredExact) {
    const NoMoveCase cases[] = {
        {"k7/7R/8/8/8/8/8/5KR1 w - -", "g1g8", MatedMarker, 1 - MateBase},
        {"k7/8/1K6/8/8/8/8/2Q5 w - -", "c1c7", StalemateMarker, 0},
    };
    for (const NoMoveCase& c : cases) {
        SCOPED_TRACE(c.fen);
        setUpFen(c.fen);
        playFromRoot(c.move);
        iterationDepth = 3;
        EXPECT_EQ(alphaBeta(2, Low, High), c.score);
        const HashEntry* entry = ttLookup();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entryMove(*entry), c.marker);
        // A mate is held counted from the mated position itself.
        EXPECT_EQ(entryScore(*entry), c.marker == MatedMarker ? -MateBase : c.score);
        EXPECT_EQ(entryBound(*entry), BoundExact);
        EXPECT_EQ(entryDepth(*entry), 2);
        takeBack();
    }
}

TEST_F(AlphaBetaTest, AMoveThatLeftTheKingCapturableIsRefutedAtOnce) {
    setUpFen("4k3/8/8/8/8/8/3r4/4K3 w - -");
    playFromRoot("e1e2");
    iterationDepth = 3;
    EXPECT_EQ(alphaBeta(2, Low, High), KingCaptureScore);
    EXPECT_EQ(searchPlies[1].listStart, nullptr);
    EXPECT_EQ(ttLookup(), nullptr);
    takeBack();
}

TEST_F(AlphaBetaTest, DepthOneValuesEveryMoveByTheQuiescenceSearch) {
    setUpFen("4k3/8/8/3q4/8/8/3R4/4K3 w - -");
    playFromRoot("e1f1");
    iterationDepth = 2;
    const std::int16_t v = alphaBeta(1, Low, High);
    EXPECT_EQ(searchCounters.nodeCount, 1u);
    EXPECT_GT(searchCounters.qnodeCount, 1u);
    EXPECT_GT(v, 0);  // the queen takes the rook
    takeBack();
}

TEST_F(AlphaBetaTest, ARepeatedPositionIsADrawNextToTheRootOnly) {
    setUpFen(initialFen);
    playGameMove("g1f3");
    playGameMove("g8f6");
    playGameMove("f3g1");
    playFromRoot("f6g8");  // the initial position a second time

    iterationDepth = 2;  // distance 1: one earlier occurrence is enough
    EXPECT_EQ(alphaBeta(1, Low, High), 0);
    EXPECT_EQ(searchCounters.qnodeCount, 0u);

    iterationDepth = 4;  // distance 3: it would take two
    plyCursor->listStart = nullptr;
    alphaBeta(1, Low, High);
    EXPECT_GT(searchCounters.qnodeCount, 0u);

    // A stored result stands for a position that is not yet drawn; next to the root the draw
    // wins over whatever the table remembers of the position, and is not even probed.
    ttStore(2, BoundExact, 77, moveOf("e2e4"));  // deeper than the search just stored
    iterationDepth = 3;  // distance 2
    plyCursor->listStart = nullptr;
    EXPECT_EQ(alphaBeta(1, Low, High), 77);
    iterationDepth = 2;  // distance 1
    plyCursor->listStart = nullptr;
    const std::uint32_t probes = searchCounters.hashProbes;
    EXPECT_EQ(alphaBeta(1, Low, High), 0);
    EXPECT_EQ(searchCounters.hashProbes, probes);
    takeBack();
}

// Two plies or more below the root a third occurrence is a draw before the table is asked:
// the table's entry for the position, stored when it was reached by another path, would hide
// the repetition.
TEST_F(AlphaBetaTest, AThirdOccurrenceDeepInTheTreeIsADrawWhateverTheTableHolds) {
    setUpFen(initialFen);
    for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"}) playGameMove(move);
    playFromRoot("f6g8");  // the initial position a third time
    ttStore(6, BoundExact, 77, moveOf("e2e4"));
    const std::uint32_t probes = searchCounters.hashProbes;
    iterationDepth = 5;  // distance 4
    EXPECT_EQ(alphaBeta(1, Low, High), 0);
    EXPECT_EQ(searchCounters.hashProbes, probes);
    takeBack();
}

// Next to the root, an entry of an earlier search scores the node as lost for Black, whose
// knight can go back to the initial position. With that position twice in the game before the
// root the knight's move is a draw two plies down, which the earlier search may not have
// known: the node is searched and scores at least the draw. Seen once (or only on the line),
// the entry stands.
TEST_F(AlphaBetaTest, AStoredResultNeverHidesARepetitionTheGameMakesOneMoveAway) {
    struct GameCase {
        const char* name;
        std::vector<const char*> game;  // from the initial position, before the root
        bool drawWithinReach;
    };
    const GameCase cases[] = {
        {"the initial position twice in the game", {"b1c3", "b8c6", "c3b1", "c6b8", "g1f3", "g8f6"}, true},
        {"once in the game", {"g1f3", "g8f6"}, false},
    };
    constexpr std::int16_t LostForBlack = -300;
    for (const GameCase& c : cases) {
        SCOPED_TRACE(c.name);
        setUpFen(initialFen);
        for (const char* move : c.game) playGameMove(move);
        playFromRoot("f3g1");
        ttStore(6, BoundExact, LostForBlack, moveOf("e7e5"), 1);
        iterationDepth = 3;  // distance 1
        const std::int16_t v = alphaBeta(2, Low, High);
        if (c.drawWithinReach) {
            EXPECT_GE(v, 0);
        } else {
            EXPECT_EQ(v, LostForBlack);
        }
        takeBack();
    }
}

TEST_F(AlphaBetaTest, AnAbortDuringTheFirstMoveReturnsWithoutStoring) {
    setUpFen("4k3/8/8/3q4/8/8/3R4/4K3 w - -");
    playFromRoot("e1f1");
    iterationDepth = 2;
    abortSearch = 1;
    EXPECT_EQ(alphaBeta(1, Low, High), -KingCaptureScore);
    EXPECT_EQ(ttLookup(), nullptr);
    takeBack();
}

TEST_F(AlphaBetaTest, AReSearchUsesTheListOfTheFirstSearch) {
    setUpFen("3qk3/8/8/8/8/8/8/3RK3 w - -");
    playFromRoot("e1f1");
    iterationDepth = 2;
    const std::int16_t best = alphaBeta(1, Low, High);

    // Leave only a move that loses the queen in the node's list: a node that generated its
    // moves again would find the best move once more.
    SearchPly& node = searchPlies[1];
    ASSERT_NE(node.listStart, nullptr);
    node.listStart[0] = {0, moveOf("d8d2")};
    node.listEnd = node.listStart + 1;
    clearTranspositionTable();
    const std::int16_t again = alphaBeta(1, Low, High);
    EXPECT_LT(again, best - 500);
    EXPECT_EQ(node.listEnd, node.listStart + 1);
    takeBack();
}

TEST_F(AlphaBetaTest, ACutOffStoresALowerBoundAndRaisesTheHistory) {
    setUpFen("3qk3/8/8/8/8/8/8/3RK3 w - -");
    playFromRoot("e1f1");
    iterationDepth = 3;
    const std::int16_t v = alphaBeta(2, Low, -500);  // any sound move reaches beta
    EXPECT_GE(v, -500);
    const HashEntry* entry = ttLookup();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entryBound(*entry), BoundLower);
    EXPECT_EQ(entryDepth(*entry), 2);
    EXPECT_EQ(historyTable[Black][entryMove(*entry) & 0xFFF], 4u);
    takeBack();
}

}  // namespace
