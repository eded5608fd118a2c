/*
 * Checks the order in which a search takes moves from a node's list, and the killer and history
 * records that shape it. The ordering tests write scored moves into the shared move stack, point a
 * search ply record at them, in some cases rescore them for a hash move and killers, and then run
 * the picker over the list, noting what it puts at the cursor. Picking swaps entries in place, so
 * ties depend on earlier swaps. The ply records, move stack, history counters and side to move are
 * globals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "board/position.h"
#include "search/search_plies.h"

namespace {

// Quiet moves, captures and castlings with distinct codes.
constexpr Move quietA = makeMoveCode(52, 36);              // e2e4
constexpr Move quietB = makeMoveCode(51, 35);              // d2d4
constexpr Move quietC = makeMoveCode(62, 45);              // g1f3
constexpr Move quietD = makeMoveCode(57, 42);              // b1c3
constexpr Move captureA = makeMoveCode(36, 27, Capture);   // e4xd5
constexpr Move captureB = makeMoveCode(45, 28, Capture);   // f3xe5
constexpr Move castleShort = 0xDF3E;                       // e1g1
// This and the castling score lie below -10000, the lowest score taken by score alone, so without
// rescoring these moves are left to history order.
constexpr std::int16_t QuietScore = -30000;
constexpr std::int16_t CastleScore = -29000;

class SearchPlies : public ::testing::Test {
protected:
    // Killers and history counters are global and outlive a test; left over, they would shift the
    // orders the next one expects. The side is fixed because history is kept per side and the
    // expected orders come from White's counters.
    void SetUp() override {
        clearHistoryTable();
        sideToMove = White;
        ply = &searchPlies[1];
        ply->killer1 = NoMove;
        ply->killer2 = NoMove;
    }

    void setList(std::vector<ScoredMove> entries) {
        std::copy(entries.begin(), entries.end(), moveStack + 100);
        ply->listStart = moveStack + 100;
        ply->listCursor = ply->listStart;
        ply->listEnd = ply->listStart + entries.size();
    }

    std::vector<Move> list() const {
        std::vector<Move> moves;
        for (const ScoredMove* entry = ply->listStart; entry < ply->listEnd; ++entry)
            moves.push_back(entry->move);
        return moves;
    }

    // The order in which the alpha-beta and root searches take the moves.
    std::vector<Move> searchOrder() {
        std::vector<Move> order;
        // The flag must live across the whole pass: once the list has gone over to history order,
        // the remaining moves are ranked that way too.
        bool historyOrder = false;
        for (ply->listCursor = ply->listStart; ply->listCursor < ply->listEnd; ++ply->listCursor) {
            pickNextMove(*ply, historyOrder);
            order.push_back(ply->listCursor->move);
        }
        return order;
    }

    // The quiescence order: phase 1 only.
    std::vector<Move> scoreOrder() {
        std::vector<Move> order;
        for (ply->listCursor = ply->listStart; ply->listCursor < ply->listEnd; ++ply->listCursor) {
            pickByScore(*ply);
            order.push_back(ply->listCursor->move);
        }
        return order;
    }

    SearchPly* ply = nullptr;
};

std::vector<std::int16_t> scoresOf(const SearchPly& ply) {
    std::vector<std::int16_t> scores;
    for (const ScoredMove* entry = ply.listStart; entry < ply.listEnd; ++entry)
        scores.push_back(entry->score);
    return scores;
}

TEST_F(SearchPlies, SearchRescoringSetsHashMoveAndKillersAndHashMoveWinsOverKiller) {
    ply->killer1 = quietB;
    ply->killer2 = quietC;
    setList({{QuietScore, quietA}, {QuietScore, quietB}, {QuietScore, quietC}, {-9000, captureA}});
    // The hash move gets 30000 and the killers -9998 and -9999, just above the -10000 limit of
    // phase 1 and below the capture's -9000. Quiet killers are thereby lifted from -30000 into the
    // part of the list taken by score.
    rescoreSearchList(*ply, quietA);
    EXPECT_EQ(scoresOf(*ply), (std::vector<std::int16_t>{30000, -9998, -9999, -9000}));

    ply->killer1 = quietA;  // the hash move is also killer1: it scores as the hash move
    setList({{QuietScore, quietA}, {QuietScore, quietB}});
    rescoreSearchList(*ply, quietA);
    EXPECT_EQ(scoresOf(*ply), (std::vector<std::int16_t>{30000, QuietScore}));
}

TEST_F(SearchPlies, QuiescenceRescoringAddsToTheKillersScores) {
    ply->killer1 = captureA;
    ply->killer2 = captureB;
    setList({{-9400, captureA}, {-9500, captureB}, {-9300, makeMoveCode(1, 2, Capture)}});
    // The first killer gains 1500 (-9400 becomes -7900) and the second 1000 (-9500 becomes -8500);
    // the third capture is neither and keeps -9300. A killer's score is raised here, not replaced
    // as in the search list.
    rescoreQuiescenceList(*ply, NoMove);
    EXPECT_EQ(scoresOf(*ply), (std::vector<std::int16_t>{-7900, -8500, -9300}));

    setList({{-9400, captureA}, {-9500, captureB}});
    rescoreQuiescenceList(*ply, captureB);
    EXPECT_EQ(scoresOf(*ply), (std::vector<std::int16_t>{-7900, 30000}));
}

TEST_F(SearchPlies, PhaseOneTakesTheFirstOfEqualScoresAndSwapsChangeLaterTies) {
    // The capture is swapped with quietA, which then stands behind quietB and quietC.
    setList({{QuietScore, quietA}, {QuietScore, quietB}, {QuietScore, quietC}, {-9000, captureA}});
    EXPECT_EQ(scoreOrder(), (std::vector<Move>{captureA, quietB, quietC, quietA}));

    setList({{-9000, captureA}, {-8000, captureB}, {-9000, quietD}});
    EXPECT_EQ(scoreOrder(), (std::vector<Move>{captureB, captureA, quietD}));
}

TEST_F(SearchPlies, WithAHashMoveTheKillersComeBeforeEveryHistoryOrderedMove) {
    historyTable[White][quietA & 0xFFF] = 5000;
    historyTable[White][quietD & 0xFFF] = 4000;
    ply->killer1 = quietC;
    ply->killer2 = quietB;
    setList({{QuietScore, quietA}, {QuietScore, quietB}, {QuietScore, quietC}, {QuietScore, quietD},
             {-9500, captureA}, {-9400, captureB}});
    // Scores become 30000 for captureA, -9400 for captureB, -9998 for quietC and -9999 for quietB,
    // which gives the first four moves. quietA and quietD stay at -30000 and follow by history,
    // 5000 before 4000.
    rescoreSearchList(*ply, captureA);
    EXPECT_EQ(searchOrder(), (std::vector<Move>{captureA, captureB, quietC, quietB, quietA, quietD}));
}

TEST_F(SearchPlies, WithoutAHashMoveTheKillersAreOrderedByHistoryLikeAnyQuietMove) {
    historyTable[White][quietA & 0xFFF] = 5000;
    historyTable[White][quietD & 0xFFF] = 4000;
    ply->killer1 = quietC;
    ply->killer2 = quietB;
    setList({{QuietScore, quietA}, {QuietScore, quietB}, {QuietScore, quietC}, {QuietScore, quietD},
             {-9500, captureA}});
    // Nothing is rescored, so the killers keep -30000 and have no history: their keys are 3000
    // against 8000 for quietA and 7000 for quietD. quietC comes before quietB because the swap
    // that brought quietA forward sent quietB to the back.
    EXPECT_EQ(searchOrder(), (std::vector<Move>{captureA, quietA, quietD, quietC, quietB}));
}

TEST_F(SearchPlies, HistoryKeysAddTheScoreAndReadTheSideToMovesCounters) {
    // Castling's 1000 points over a quiet move outweigh 999 of history but not 1001.
    historyTable[White][quietA & 0xFFF] = 999;
    historyTable[Black][quietB & 0xFFF] = 1'000'000;  // the other side's counter is not read
    setList({{QuietScore, quietA}, {QuietScore, quietB}, {CastleScore, castleShort}});
    // Keys are history + 33000 + score: castling has 4000, quietA 3999 and quietB 3000. With 1001
    // below, quietA reaches 4001 and goes first.
    EXPECT_EQ(searchOrder(), (std::vector<Move>{castleShort, quietA, quietB}));

    historyTable[White][quietA & 0xFFF] = 1001;
    setList({{QuietScore, quietA}, {QuietScore, quietB}, {CastleScore, castleShort}});
    EXPECT_EQ(searchOrder(), (std::vector<Move>{quietA, castleShort, quietB}));
}

TEST_F(SearchPlies, AScoreOfExactlyMinusTenThousandStaysInPhaseOne) {
    // A history key would rank quietA first; a score of -10000 is still taken in phase 1,
    // while -10001 hands the rest of the list to history order.
    historyTable[White][quietA & 0xFFF] = 50000;
    setList({{QuietScore, quietA}, {-10000, captureA}});
    EXPECT_EQ(searchOrder(), (std::vector<Move>{captureA, quietA}));

    setList({{QuietScore, quietA}, {-10001, captureA}});
    // In history order the capture's key is 22999 against 53000 for quietA.
    EXPECT_EQ(searchOrder(), (std::vector<Move>{quietA, captureA}));
}

TEST_F(SearchPlies, HistoryOrderTakesTheFirstOfEqualKeysAfterEarlierSwaps) {
    // Phase 1 puts quietB (the first of the equal quiet scores after the swap with the capture)
    // at the cursor; phase 2 then keeps the first of equal keys at each step.
    setList({{QuietScore, quietA}, {QuietScore, quietB}, {QuietScore, quietC}, {-9000, captureA}});
    EXPECT_EQ(searchOrder(), (std::vector<Move>{captureA, quietB, quietC, quietA}));
}

TEST_F(SearchPlies, HistoryOrderCoversTheLongestListAGeneratorCanWrite) {
    std::vector<ScoredMove> entries;
    for (int i = 0; i < MoveListCapacity; ++i) {
        const Move move = Move(0x1000 * (i % 2 == 0 ? Quiet : 12 + i % 4) + i % 4096);
        entries.push_back({i % 2 == 0 ? QuietScore : CastleScore, move});
        // The counters run from 0 to 1999 out of order, so castling's lead of 1000 overlaps the
        // history range and the list really has to be reordered.
        historyTable[White][move & 0xFFF] = std::uint32_t((i * 7919) % 2000);
    }
    ply = &searchPlies[2];
    setList(entries);
    searchOrder();
    // Every entry was taken once, by descending key: history + 33000 + score.
    std::vector<std::uint32_t> keys;
    for (const ScoredMove* entry = ply->listStart; entry < ply->listEnd; ++entry)
        keys.push_back(historyTable[White][entry->move & 0xFFF] + 33000 + std::uint32_t(entry->score));
    // Reverse iterators make this a check for descending keys, equal neighbours allowed. Adding
    // the negative score as unsigned wraps back into range: -30000 with no history gives 3000.
    EXPECT_TRUE(std::is_sorted(keys.rbegin(), keys.rend()));
    std::vector<Move> sortedBefore, sortedAfter = list();
    for (const ScoredMove& entry : entries) sortedBefore.push_back(entry.move);
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(sortedAfter.begin(), sortedAfter.end());
    // The pass must be a permutation: a wrong swap could keep the keys in order and still lose or
    // repeat a move.
    EXPECT_EQ(sortedBefore, sortedAfter);
}

TEST_F(SearchPlies, KillerUpdateShiftsOnlyForANewMove) {
    updateKillers(*ply, quietA);
    updateKillers(*ply, quietB);
    EXPECT_EQ(ply->killer1, quietB);
    EXPECT_EQ(ply->killer2, quietA);
    updateKillers(*ply, quietB);  // already killer1: nothing moves
    EXPECT_EQ(ply->killer2, quietA);
    // quietA is the second killer at this point, so the two change places and neither is lost.
    updateKillers(*ply, quietA);
    EXPECT_EQ(ply->killer1, quietA);
    EXPECT_EQ(ply->killer2, quietB);
}

TEST_F(SearchPlies, SearchCutoffGivesKillersToQuietMovesAndCastlingsAndHistoryToAll) {
    struct Case {
        Move move;
        bool becomesKiller;
    };
    const Case cases[] = {
        {quietA, true},
        {castleShort, true},
        {0xC106, true},                             // black short castling
        {captureA, false},
        {makeMoveCode(20, 13, EnPassant), false},
        {makeMoveCode(12, 4, PromoteQueen), false},
        {makeMoveCode(12, 3, CapturePromoteKnight), false},
    };
    for (const Case& c : cases) {
        ply->killer1 = NoMove;
        ply->killer2 = NoMove;
        clearHistoryTable();
        recordSearchCutoff(*ply, c.move, 5);
        EXPECT_EQ(ply->killer1, c.becomesKiller ? c.move : NoMove) << c.move;
        // A cut-off adds the square of the depth, 5 * 5 = 25, to the counter of the side to move,
        // whatever the kind of move; even the black castling code counts for White here.
        EXPECT_EQ(historyTable[White][c.move & 0xFFF], 25u) << c.move;
        EXPECT_EQ(historyTable[Black][c.move & 0xFFF], 0u) << c.move;
    }
    recordSearchCutoff(*ply, quietA, 3);
    recordSearchCutoff(*ply, quietA, 4);
    // The counter accumulates: 9 from depth 3 and 16 from depth 4.
    EXPECT_EQ(historyTable[White][quietA & 0xFFF], 25u);
}

TEST(SearchPlyStorage, SizesFollowTheDeepestLineOfTheLongestLists) {
    EXPECT_EQ(SearchPlyCount, 72);
    EXPECT_EQ(MoveStackCount, SearchPlyCount * MoveListCapacity);
    EXPECT_EQ(std::size(searchPlies[0].orderKeys), std::size_t(MoveListCapacity));
}

}  // namespace
