#include <gtest/gtest.h>

#include <algorithm>

#include "book/book.h"
#include "eval/evaluate.h"
#include "search/quiescence.h"
#include "search/scores.h"
#include "search_fixture.h"

namespace {

// The full window: with MateBase at 8100 it runs from being mated on the spot to giving mate one
// ply away.
constexpr std::int16_t Low = -8100;
constexpr std::int16_t High = 8099;

// The static evaluation after a move of the side to move, from that side's opponent's view.
std::int16_t evaluateAfter(Move move) {
    // The snapshot has to be written before the move is made, because unmakeMove gets the same
    // record; the cursor itself does not advance.
    writeSnapshot(*plyCursor);
    makeMove(move, *plyCursor);
    const std::int16_t e = evaluate();
    unmakeMove(move, *plyCursor);
    return e;
}

class QuiescenceTest : public SearchFixture {};

TEST_F(QuiescenceTest, WithoutCapturesReturnsTheStaticScoreAndStoresNothing) {
    setUpFen("4k3/8/8/8/8/8/4P3/4K3 w - -");
    playFromRoot("e2e3");
    const std::int16_t e = evaluate();
    EXPECT_EQ(quiescence(0, Low, High), e);
    EXPECT_EQ(ttLookup(), nullptr);
    EXPECT_EQ(searchCounters.qnodeCount, 1u);
    takeBack();
}

// Every position of a book line holds its book move with the lowest score: a quiescence node
// there once returned the king-capture score as if the position were lost.
TEST_F(QuiescenceTest, ABookPositionIsSearchedWithItsMoveAsTheHashMove) {
    setUpFen(initialFen);
    const Move line[] = {moveOf("e2e4"), makeMoveCode(12, 28), makeMoveCode(62, 45)};  // e4 e5 Nf3
    ASSERT_TRUE(StoreBookLine(line, 3));
    ttGeneration = 1;
    playFromRoot("e2e4");
    ASSERT_NE(ttLookup(), nullptr);
    EXPECT_EQ(entryMove(*ttLookup()), line[1]);
    EXPECT_EQ(quiescence(0, Low, High), evaluate());
    takeBack();
}

TEST_F(QuiescenceTest, StandPatAtBetaEndsTheNodeBeforeAnyCapture) {
    setUpFen("4k3/8/8/3p4/8/8/4P3/4K3 w - -");
    playFromRoot("e2e4");  // d5xe4 is on offer
    const std::int16_t e = evaluate();
    // Beta equals the static score here, so merely reaching it is enough to cut.
    EXPECT_EQ(quiescence(0, std::int16_t(e - 10), e), e);
    EXPECT_EQ(searchCounters.qnodeCount, 1u);
    EXPECT_EQ(ttLookup(), nullptr);
    takeBack();
}

TEST_F(QuiescenceTest, InCheckWithoutEvasionIsMatedAtItsDistanceAndStoredExactAtDepthZero) {
    setUpFen("k7/7R/8/8/8/8/8/5KR1 w - -");
    playFromRoot("g1g8");
    iterationDepth = 5;
    // The distance is 5 - (-2) = 7 plies, giving 7 - 8100 = -8093.
    EXPECT_EQ(quiescence(-2, Low, High), 7 - MateBase);
    const HashEntry* entry = ttLookup();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entryMove(*entry), MatedMarker);
    // Held as mated here, whatever the distance, and read back at the distance of the probe.
    EXPECT_EQ(entryScore(*entry), -MateBase);
    EXPECT_EQ(entryBound(*entry), BoundExact);
    EXPECT_EQ(entryDepth(*entry), 0);
    std::int16_t alpha = Low, beta = High;
    // The stored -8100 comes back as 3 - 8100 = -8097 for a probe at distance 3.
    EXPECT_EQ(ttProbe(0, alpha, beta, 3).score, 3 - MateBase);
    takeBack();
}

TEST_F(QuiescenceTest, AKingLeftCapturableScoresTheKingCapture) {
    setUpFen("4k3/8/8/8/8/8/3r4/4K3 w - -");
    playFromRoot("e1e2");  // into the rook's rank
    EXPECT_EQ(quiescence(0, Low, High), KingCaptureScore);
    EXPECT_EQ(searchPlies[1].listStart, nullptr);
    takeBack();
}

TEST_F(QuiescenceTest, ACaptureThatLeavesBareKingsIsADrawWithoutDeeperSearch) {
    setUpFen("4k3/8/8/8/8/8/3r4/4K3 b - -");
    playFromRoot("e8f8");
    EXPECT_EQ(quiescence(0, Low, High), 0);  // instead of a rook down
    EXPECT_EQ(searchCounters.qnodeCount, 1u);
    const HashEntry* entry = ttLookup();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entryMove(*entry), moveOf("e1d2"));
    EXPECT_EQ(entryBound(*entry), BoundExact);
    takeBack();
}

TEST_F(QuiescenceTest, TheNinthLevelValuesCapturesByTheStaticScoreAfterThem) {
    setUpFen("4k3/8/8/8/8/8/3r4/4K2R b - -");
    playFromRoot("e8f8");
    const std::int16_t standPat = evaluate();
    plyCursor->listStart = nullptr;
    const std::int16_t afterCapture = evaluateAfter(moveOf("e1d2"));
    // The rook stays on the board, so the position after the capture is not bare kings.
    EXPECT_EQ(quiescence(DeepestQuiescenceDepth, Low, High),
              std::max<int>(standPat, -afterCapture));
    EXPECT_EQ(searchCounters.qnodeCount, 1u);
    takeBack();
}

TEST_F(QuiescenceTest, ACaptureReachingBetaBecomesKillerAndIsStoredAsLowerBound) {
    setUpFen("4k3/8/8/8/8/8/3r4/4K2R b - -");
    playFromRoot("e8f8");
    const std::int16_t e = evaluate();
    // The window is one point wide and starts at the static score, so standing pat cannot cut and
    // a gain from the capture must.
    const std::int16_t v = quiescence(0, e, std::int16_t(e + 1));
    EXPECT_GT(v, e);
    EXPECT_EQ(searchPlies[1].killer1, moveOf("e1d2"));
    const HashEntry* entry = ttLookup();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entryBound(*entry), BoundLower);
    EXPECT_EQ(entryScore(*entry), v);
    EXPECT_EQ(entryMove(*entry), moveOf("e1d2"));
    takeBack();
}

TEST_F(QuiescenceTest, InCheckAllEvasionsAreSearchedAndTheResultStoredAtDepthOne) {
    // Black's only replies to the rook check are king moves, none of them a capture.
    setUpFen("4k3/8/8/8/8/8/8/R3K3 w - -");
    playFromRoot("a1a8");
    const std::int16_t v = quiescence(0, Low, High);
    // A score of -KingCaptureScore would mean that no reply saves the king.
    EXPECT_GT(v, -KingCaptureScore);
    EXPECT_GT(searchCounters.qnodeCount, 1u);
    const HashEntry* entry = ttLookup();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entryDepth(*entry), 1);
    EXPECT_EQ(entryScore(*entry), v);
    takeBack();
}

}  // namespace
