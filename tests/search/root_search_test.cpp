#include <gtest/gtest.h>

#include <vector>

#include "search/iterative_deepening.h"
#include "search/root_search.h"
#include "search/scores.h"
#include "search_fixture.h"

namespace {

constexpr std::int16_t Low = -8100;
constexpr std::int16_t High = 8099;

class RootSearchTest : public SearchFixture {
protected:
    // A new root list at this depth, as every search begins.
    static void beginSearch(std::uint32_t depth) {
        iterationDepth = depth;
        searchPlies[0].listStart = nullptr;
    }
};

struct RootWithoutMoves {
    const char* fen;
    const char* gameMove;  // played before the search, or null for a root just set up
    Move marker;
    int score;
};

// A root just set up has no move below it, so its check is found on the board; below a game
// move the move tells.
TEST_F(RootSearchTest, ARootWithoutLegalMoveIsMatedOrStalemated) {
    const RootWithoutMoves cases[] = {
        {"k6R/7R/8/8/8/8/8/6K1 b - -", nullptr, MatedMarker, -MateBase},
        {"k7/2Q5/1K6/8/8/8/8/8 b - -", nullptr, StalemateMarker, 0},
        {"k7/7R/8/8/8/8/8/5KR1 w - -", "g1g8", MatedMarker, -MateBase},
        {"k7/8/1K6/8/8/8/8/2Q5 w - -", "c1c7", StalemateMarker, 0},
    };
    for (const RootWithoutMoves& c : cases) {
        SCOPED_TRACE(c.fen);
        setUpFen(c.fen);
        if (c.gameMove) playGameMove(c.gameMove);
        // Several iterations: the marker in the list's first entry is never taken for a move.
        maxDepth = 4;
        EXPECT_EQ(iterativeDeepening(), c.marker);
        EXPECT_EQ(rootBestMove, c.marker);
        EXPECT_EQ(rootBestScore, c.score);
        const HashEntry* entry = ttLookup();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entryMove(*entry), c.marker);
        EXPECT_EQ(entryScore(*entry), c.score);
        EXPECT_EQ(entryBound(*entry), BoundExact);
        EXPECT_EQ(entryDepth(*entry), c.marker == MatedMarker ? 2 : 4);
    }
}

TEST_F(RootSearchTest, AnObviouslyWinningCaptureIsChosenAtDepthTwo) {
    setUpFen("4k3/8/8/3q4/8/8/3R4/4K3 w - -");
    beginSearch(2);
    const std::int16_t v = searchRoot(Low, High);
    EXPECT_EQ(textOf(rootBestMove), "d2d5");
    EXPECT_EQ(rootBestScore, v);
    EXPECT_GT(v, 500);
    const HashEntry* entry = ttLookup();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entryMove(*entry), rootBestMove);
    EXPECT_EQ(entryBound(*entry), BoundExact);
    EXPECT_EQ(entryDepth(*entry), 2);
}

TEST_F(RootSearchTest, AnExactEntryDeepEnoughEndsTheCallWithoutTouchingTheList) {
    setUpFen(initialFen);
    ttStore(5, BoundExact, 123, moveOf("e2e4"));
    beginSearch(3);
    moveStack[0] = {7, moveOf("d2d4")};
    EXPECT_EQ(searchRoot(Low, High), 123);
    EXPECT_EQ(searchPlies[0].listStart, nullptr);
    EXPECT_EQ(moveStack[0].move, moveOf("d2d4"));
    EXPECT_EQ(moveStack[0].score, 7);
}

// With positions of the game within the root's reversible stretch the entry may be an earlier
// search's, which knew fewer of them: the root is searched, its move tried first. After a pawn
// move (or a capture) nothing before it can come back, and the entry ends the call again.
TEST_F(RootSearchTest, AnEntryEndsTheCallOnlyWhereNoPositionOfTheGameCanComeBack) {
    struct GameCase {
        std::vector<const char*> game;
        bool searched;
    };
    const GameCase cases[] = {
        {{"g1f3", "g8f6"}, true},
        {{"g1f3", "g8f6", "e2e4", "e7e5"}, false},
    };
    for (const GameCase& c : cases) {
        SCOPED_TRACE(c.game.size());
        setUpFen(initialFen);
        for (const char* move : c.game) playGameMove(move);
        ttStore(5, BoundExact, 4321, moveOf("b1c3"));
        beginSearch(3);
        const std::int16_t v = searchRoot(Low, High);
        if (c.searched) {
            EXPECT_NE(v, 4321);
            EXPECT_NE(searchPlies[0].listStart, nullptr);
        } else {
            EXPECT_EQ(v, 4321);
            EXPECT_EQ(searchPlies[0].listStart, nullptr);
        }
    }
}

TEST_F(RootSearchTest, ACutOffPutsTheCuttingMoveFirst) {
    setUpFen("4k3/8/8/3q4/8/8/3R4/4K3 w - -");
    // A poor hash move is searched first and stays below the window.
    ttStore(1, BoundExact, 0, moveOf("d2d1"));
    beginSearch(2);
    const std::int16_t v = searchRoot(100, 150);
    EXPECT_GE(v, 150);
    EXPECT_EQ(textOf(rootBestMove), "d2d5");
    const HashEntry* entry = ttLookup();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entryMove(*entry), moveOf("d2d5"));
    EXPECT_EQ(entryBound(*entry), BoundLower);
    EXPECT_EQ(entryDepth(*entry), 2);
}

TEST_F(RootSearchTest, TheNextCallSearchesThePreviousBestFirst) {
    setUpFen("r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq -");
    beginSearch(2);
    searchRoot(Low, High);
    const Move best = rootBestMove;
    const ScoredMove* const end = searchPlies[0].listEnd;

    // Aborted after its first move, the deeper call leaves that move in front and stores
    // nothing, reusing the list.
    iterationDepth = 3;
    abortSearch = 1;
    searchRoot(Low, High);
    EXPECT_EQ(rootBestMove, best);
    EXPECT_EQ(searchPlies[0].listEnd, end);
    const HashEntry* entry = ttLookup();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entryDepth(*entry), 2);
}

// The root is searched whatever its history: seen once before, or with the game already drawn
// by rule, where a game that goes on still needs the best move. A knight's move back to a
// position seen before scores the draw one ply down.
TEST_F(RootSearchTest, TheRootIsSearchedEvenInAGameDrawnByRule) {
    for (const int rounds : {1, 2}) {
        SCOPED_TRACE(rounds);
        startAfterKnightsOutAndBack(rounds);
        clearSearchCounters();
        beginSearch(2);
        searchRoot(Low, High);
        ASSERT_NE(searchPlies[0].listStart, nullptr);
        EXPECT_EQ(searchPlies[0].listEnd - searchPlies[0].listStart, 20);
        EXPECT_GT(searchCounters.nodeCount, 20u);
        EXPECT_GT(searchCounters.hashProbes, 0u);
        EXPECT_NE(ttLookup(), nullptr);
        for (const ScoredMove* m = searchPlies[0].listStart; m != searchPlies[0].listEnd; ++m) {
            if (textOf(m->move) == "g1f3") {
                EXPECT_EQ(m->score, 0);
            }
        }
    }

    // A hundred half-moves from the FEN's clock: every quiet move draws, the capture of the
    // hanging queen does not.
    setUpFen("4k3/8/8/3q4/8/8/3R4/4K3 w - - 100 90");
    beginSearch(2);
    EXPECT_GT(searchRoot(Low, High), 500);
    EXPECT_EQ(textOf(rootBestMove), "d2d5");
}

// The root seen once before, and a move back to a position of the game whose earlier search the
// table still holds as a big win: that move is a draw the opponent can take, so it scores 0
// and is not chosen for the table's old score.
TEST_F(RootSearchTest, AMoveBackToAPositionSeenBeforeScoresTheDrawNotTheTablesOldScore) {
    const char* const outBackAndOut[] = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6"};
    setUpFen(initialFen);
    for (const char* move : outBackAndOut) playGameMove(move);
    playFromRoot("f3g1");  // the game's position after its third move, Black to move
    ttStore(5, BoundExact, -500, moveOf("f6g8"));
    takeBack();

    beginSearch(3);
    searchRoot(Low, High);
    EXPECT_NE(textOf(rootBestMove), "f3g1");
    EXPECT_LT(rootBestScore, 500);
    bool found = false;
    for (const ScoredMove* m = searchPlies[0].listStart; m != searchPlies[0].listEnd; ++m) {
        if (textOf(m->move) != "f3g1") continue;
        found = true;
        EXPECT_EQ(m->score, 0);
    }
    EXPECT_TRUE(found);
}

}  // namespace
