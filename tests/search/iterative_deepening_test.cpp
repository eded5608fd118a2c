#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "search/iterative_deepening.h"
#include "search/pv_text.h"
#include "search/root_search.h"
#include "search/scores.h"
#include "search_fixture.h"

namespace {

class IterativeDeepeningTest : public SearchFixture {
protected:
    // The game reaches the won ending's position a second time after Black's move and back.
    static void revisit(const char* first, const char* back) {
        for (const char* move : {first, "b3c3", back, "c3b3"}) playGameMove(move);
    }

    static std::string pvOf(int plies) {
        char text[PvTextSize];
        std::memset(text, 'x', sizeof text);
        PvText(text, plies);
        return text;
    }
};

struct MateCase {
    const char* fen;
    const char* move;
    int score;
    int depth;  // the iteration that finds it and ends the search
};

TEST_F(IterativeDeepeningTest, MatesAreFoundWithTheirDistanceAndEndTheSearch) {
    const MateCase cases[] = {
        {"k7/7R/8/8/8/8/8/5KR1 w - -", "g1g8", MateBase - 1, 2},
        {"8/k7/7R/8/8/8/8/5KR1 w - -", "g1g7", MateBase - 3, 3},
        {"8/8/k7/7R/8/8/8/5KR1 w - -", "g1g6", MateBase - 5, 5},
    };
    for (const MateCase& c : cases) {
        SCOPED_TRACE(c.fen);
        log.str("");
        setUpFen(c.fen);
        maxDepth = 9;
        EXPECT_EQ(textOf(iterativeDeepening()), c.move);
        EXPECT_EQ(rootBestScore, c.score);
        EXPECT_TRUE(logHas("--- MATE: " + std::to_string(c.score)));
        ASSERT_FALSE(completedDepths().empty());
        EXPECT_EQ(completedDepths().front(), 2);  // never depth 1
        EXPECT_EQ(completedDepths().back(), c.depth);
    }
}

TEST_F(IterativeDeepeningTest, TheLogOfASearchLineByLine) {
    setUpFen("k7/7R/8/8/8/8/8/5KR1 w - -");
    iterativeDeepening();
    const std::string nodes = std::to_string(searchCounters.nodeCount);
    const std::vector<std::string> expected = {
        "-FEN:\tk7/7R/8/8/8/8/8/5KR1 w - -",
        "-E:N= " + nodes + "\t2:\t8099\tg1g8 # ",
        "--- MATE: 8099",
        "-E:NF= " + nodes,
        "-***HT: 8099",
    };
    EXPECT_EQ(logLines(), expected);
}

TEST_F(IterativeDeepeningTest, AStalemateAtTheRootSearchesOnAndShowsItInTheLine) {
    setUpFen("k7/2Q5/1K6/8/8/8/8/8 b - -");
    maxDepth = 3;
    EXPECT_EQ(iterativeDeepening(), StalemateMarker);
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "-E:N= " + std::to_string(searchCounters.nodeCount) +
                            "\t3:\t0\t1/2 - 1/2 (stalemate)");
    EXPECT_EQ(lines[4], "-***HT: 0");
}

TEST_F(IterativeDeepeningTest, ThinkingTimeOverEndsTheSearchAfterTheIteration) {
    setUpFen(initialFen);
    engineState = Stopped;
    iterativeDeepening();
    EXPECT_EQ(completedDepths(), std::vector<int>{2});
    EXPECT_TRUE(logHas("-E: Ended ply after extra time"));
}

struct StartCase {
    const char* name;
    int depth;
    std::uint32_t bound;
    int score;
    SearchStart start;
};

TEST_F(IterativeDeepeningTest, TheTablesRootEntryChoosesTheFirstIterationAndWindow) {
    const StartCase cases[] = {
        {"exact", 7, BoundExact, 40, {8, 10, 70}},
        {"exact but shallow", 1, BoundExact, 40, {2, -8100, 8099}},
        {"lower bound", 3, BoundLower, 50, {2, 50, 8099}},
        {"lower bound of a mate", 3, BoundLower, -8100, {2, -8100, 8099}},
        {"upper bound", 3, BoundUpper, -20, {2, -8100, -20}},
        {"upper bound of a mate", 3, BoundUpper, 8099, {2, -8100, 8099}},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        setUpFen(initialFen);
        const Move stored = moveOf("g1f3");
        ttStore(std::uint8_t(c.depth), c.bound, std::int16_t(c.score), stored);
        rootBestMove = NoMove;
        const SearchStart start = startFromTable();
        EXPECT_EQ(start.depth, c.start.depth);
        EXPECT_EQ(start.alpha, c.start.alpha);
        EXPECT_EQ(start.beta, c.start.beta);
        EXPECT_EQ(rootBestMove, stored);
        EXPECT_EQ(rootBestScore, c.score);
    }

    setUpFen(initialFen);
    const SearchStart empty = startFromTable();
    EXPECT_EQ(empty.depth, 2u);
    EXPECT_EQ(empty.alpha, -8100);
    EXPECT_EQ(empty.beta, 8099);
}

// A stored move back to a position seen before in the game (once or twice) restarts near the
// draw, and the entry loses its depth so that neither the root's probe nor the move played
// takes its verdict any more; it keeps its move.
TEST_F(IterativeDeepeningTest, AStoredMoveBackToAPositionSeenBeforeRestartsNearTheDraw) {
    for (const int rounds : {1, 2}) {
        SCOPED_TRACE(rounds);
        startAfterKnightsOutAndBack(rounds);
        for (const char* move : {"g1f3", "g8f6", "f3g1"}) playGameMove(move);
        ttStore(6, BoundExact, 200, moveOf("f6g8"));  // back to the initial position
        const SearchStart start = startFromTable();
        EXPECT_EQ(start.depth, 2u);
        EXPECT_EQ(start.alpha, 0);
        EXPECT_EQ(start.beta, 30);
        const HashEntry* entry = ttLookup();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entryDepth(*entry), 0);
        EXPECT_EQ(textOf(entryMove(*entry)), "f6g8");
        EXPECT_EQ(textOf(rootBestMove), "f6g8");
        EXPECT_EQ(trustedRootEntry(), nullptr);
    }

    // A stored move that goes somewhere new is trusted as it is.
    startAfterKnightsOutAndBack(1);
    ttStore(6, BoundExact, 20, moveOf("e2e4"));
    EXPECT_EQ(startFromTable().depth, 7u);
    ASSERT_NE(trustedRootEntry(), nullptr);
    EXPECT_EQ(entryDepth(*trustedRootEntry()), 6);
}

// A won ending for Black, reached a second time: Black's first move and White's queen step
// away and back. The first visit's search stored its deep verdict and move for the position.
constexpr const char* WonForBlack = "8/p4kpp/2p5/1p3p2/7P/PQ1Pr3/P4nq1/1KR5 b - -";

struct Revisit {
    const char* first;  // Black's move at the first visit, the stored one
    const char* back;
};


TEST_F(IterativeDeepeningTest, AtASecondVisitTheStoredMoveIntoTheRepetitionIsSearchedAgain) {
    for (const Revisit& r : {Revisit{"f7f6", "f6f7"}, Revisit{"e3e6", "e6e3"}}) {
        SCOPED_TRACE(r.first);
        log.str("");
        setUpFen(WonForBlack);
        ttStore(20, BoundExact, 619, moveOf(r.first));
        revisit(r.first, r.back);
        maxDepth = 4;
        const Move move = iterativeDeepening();
        EXPECT_NE(textOf(move), r.first);
        EXPECT_GT(rootBestScore, 300);  // still winning, the draw avoided
        EXPECT_EQ(completedDepths(), (std::vector<int>{2, 3, 4}));
        const HashEntry* entry = ttLookup();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entryMove(*entry), move);
        EXPECT_EQ(entryDepth(*entry), 4);
    }
}

// No iteration ends (the time ran out at once): the stored move would go back into the
// repetition unsearched. The move the table rates best is played instead, the repetition
// counting as a draw: another move when the table rates it above the draw, the repeating one
// when the table knows nothing better.
TEST_F(IterativeDeepeningTest, WithNoIterationEndedTheTablesRepeatingMoveGivesWayOnlyToABetterOne) {
    struct Case {
        int stored;       // the score of e3e6's position, White to move
        const char* move;
        int score;
    };
    const Case cases[] = {{-600, "e3e6", 600}, {300, "f7f6", 619}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        log.str("");
        setUpFen(WonForBlack);
        ttStore(20, BoundExact, 619, moveOf("f7f6"));
        revisit("f7f6", "f6f7");
        playFromRoot("e3e6");
        ttStore(12, BoundExact, std::int16_t(c.stored), NoMove);
        takeBack();
        abortSearch = 1;
        EXPECT_EQ(textOf(iterativeDeepening()), c.move);
        EXPECT_EQ(rootBestScore, c.score);
        EXPECT_TRUE(completedDepths().empty());
        EXPECT_EQ(logHas("-E: no iteration ended and the table's move repeats: e3e6 instead, rated 600"),
                  c.stored == -600);
    }
}

TEST_F(IterativeDeepeningTest, AnExactRootEntryOfDepthSevenStartsAtDepthEight) {
    setUpFen("8/8/4k3/8/2R1P3/4K3/r7/8 w - -");
    ttStore(7, BoundExact, 40, moveOf("c4c5"));
    maxDepth = 8;
    iterativeDeepening();
    EXPECT_EQ(completedDepths(), std::vector<int>{8});
}

// The third occurrence stands on the board: the game is drawn by rule, but a game that goes on
// needs a move, so every iteration searches the root's moves and shows a real line.
TEST_F(IterativeDeepeningTest, ARootDrawnByRepetitionIsSearchedLikeAnyOther) {
    setUpFen(initialFen);
    for (int i = 0; i < 2; ++i)
        for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8"}) playGameMove(move);
    maxDepth = 4;
    const Move move = iterativeDeepening();
    EXPECT_NE(textOf(move), "g1f3");  // back to a position seen twice: the draw
    EXPECT_EQ(completedDepths(), (std::vector<int>{2, 3, 4}));
    EXPECT_GT(searchCounters.nodeCount, 100u);
    EXPECT_GT(searchCounters.qnodeCount, 0u);
    // Each line's variation starts with a move (a drawn root without moves would show "NOE "),
    // the last one with the move played.
    std::string pv;
    for (const std::string& line : logLines()) {
        if (line.rfind("-E:N= ", 0) != 0) continue;
        pv = line.substr(line.rfind('\t') + 1);
        EXPECT_EQ(pv.rfind("NOE", 0), std::string::npos) << line;
    }
    EXPECT_EQ(pv.rfind(textOf(move) + " ", 0), 0u) << pv;
}

TEST_F(IterativeDeepeningTest, AnAbortBeforeAnyResultFallsBackOnTheRootList) {
    setUpFen(initialFen);
    abortSearch = 1;
    const Move move = iterativeDeepening();
    EXPECT_NE(move, NoMove);
    EXPECT_EQ(move, rootBestMove);
    EXPECT_TRUE(completedDepths().empty());
    EXPECT_EQ(logLines().back(), std::string(117, '*'));
}

TEST_F(IterativeDeepeningTest, AnAbortReturnsTheTablesMoveAndSaysWhenTheListDisagrees) {
    // The stored move is not among the generated ones, so the aborted root list has another
    // move in front.
    setUpFen(initialFen);
    const Move foreign = makeMoveCode(40, 32);  // a3a4: no man on a3
    ttStore(1, BoundExact, 12, foreign);
    abortSearch = 1;
    EXPECT_EQ(iterativeDeepening(), foreign);
    EXPECT_EQ(rootBestScore, 12);
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "-E:NF= " + std::to_string(searchCounters.nodeCount));
    EXPECT_EQ(lines[2], "-E: DIFFERENT MOVE");
    EXPECT_EQ(lines[3], "-***HT: 12");
}

TEST_F(IterativeDeepeningTest, AnAbortMidSearchUnwindsAndPlaysTheTablesMove) {
    setUpFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
    const HashKey key = position.hashKey;
    Move move = NoMove;
    std::thread search([&move] { move = iterativeDeepening(); });
    // Long enough for the first iteration to store the root's entry; Debug builds, which check
    // the whole position at every make and unmake, need far longer (more so under sanitizers).
#ifdef NDEBUG
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
#else
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
#endif
    abortSearch = 1;
    search.join();

    EXPECT_EQ(plyCursor, searchPlies);
    EXPECT_EQ(currentPly, plyStack);
    EXPECT_EQ(position.hashKey, key);
    const HashEntry* entry = ttLookup();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(move, entryMove(*entry));
    EXPECT_EQ(logLines().back(), "-***HT: " + std::to_string(entryScore(*entry)));
}

TEST_F(IterativeDeepeningTest, APlyCursorOffTheRootIsAFatalError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setUpFen(initialFen);
    EXPECT_EXIT(
        {
            plyCursor = searchPlies + 1;
            iterativeDeepening();
        },
        ::testing::ExitedWithCode(1), "fatal internal error: .*ply cursor");
}

// Stores an entry with each move of the line for the position it is played from, and one with
// `last` at the end of the line when asked, then returns to the start of the line.
void storeLine(const std::vector<const char*>& moves, bool storeLast, Move last) {
    std::vector<Move> played;
    for (const char* text : moves) {
        const Move move = ParseMove(text);
        ttStore(10, BoundExact, 0, move);
        writeSnapshot(*plyCursor);
        makeMove(move, *plyCursor);
        ++plyCursor;
        played.push_back(move);
    }
    if (storeLast) ttStore(10, BoundExact, 0, last);
    while (!played.empty()) {
        --plyCursor;
        unmakeMove(played.back(), *plyCursor);
        played.pop_back();
    }
}

struct PvCase {
    const char* fen;
    std::vector<const char*> line;
    bool storeEnd;
    Move end;  // stored after the line when storeEnd is set
    int plies;
    const char* text;
};

TEST_F(IterativeDeepeningTest, PvTextFollowsTheTableAndRestoresThePosition) {
    const PvCase cases[] = {
        {initialFen, {}, false, NoMove, 0, ""},
        {initialFen, {}, false, NoMove, 3, "NOE "},
        {initialFen, {"e2e4"}, false, NoMove, 3, "e2e4 NOE "},
        // Round in a circle: the number of plies ends the text.
        {initialFen, {"g1f3", "g8f6", "f3g1", "f6g8"}, false, NoMove, 5,
         "g1f3 g8f6 f3g1 f6g8 g1f3 "},
        {"k7/8/1K6/8/8/8/8/2Q5 w - -", {"c1c7"}, true, StalemateMarker, 4,
         "c1c7 1/2 - 1/2 (stalemate)"},
        {"k7/7R/8/8/8/8/8/5KR1 w - -", {"g1g8"}, true, MatedMarker, 4, "g1g8 # "},
        // A quiescence result that kept its stand-pat score has no move: the line ends.
        {"k7/7R/8/8/8/8/8/5KR1 w - -", {"h7h6"}, true, NoMove, 4, "h7h6 "},
    };
    for (const PvCase& c : cases) {
        SCOPED_TRACE(c.text);
        setUpFen(c.fen);
        storeLine(c.line, c.storeEnd, c.end);
        const HashKey key = position.hashKey;
        EXPECT_EQ(pvOf(c.plies), c.text);
        EXPECT_EQ(position.hashKey, key);
        EXPECT_EQ(currentPly, plyStack);
        EXPECT_EQ(plyCursor, searchPlies);
    }
}

}  // namespace
