#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "board/position.h"
#include "book/game_setup.h"
#include "movegen/perft.h"
#include "notation/move_text.h"
#include "notation/setup.h"
#include "search/search_plies.h"

namespace {

// Published leaf counts, by depth from 1, of positions rich in castling, en passant,
// promotions, pins and checks.
struct PerftCase {
    const char* fen;
    std::initializer_list<std::uint64_t> counts;
};

const PerftCase publishedCounts[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     {20, 400, 8902, 197281, 4865609}},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
     {48, 2039, 97862, 4085603}},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
     {14, 191, 2812, 43238, 674624, 11030083}},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
     {6, 264, 9467, 422333, 15833292}},
    {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
     {6, 264, 9467, 422333, 15833292}},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
     {44, 1486, 62379, 2103487}},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
     {46, 2079, 89890, 3894594}},
    {"3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1",
     {18, 92, 1670, 10138, 185429, 1134888}},
    {"8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1",
     {13, 102, 1266, 10276, 135655, 1015133, 14047573}},
    {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",
     {15, 126, 1928, 13931, 206379, 1440467}},
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1",
     {15, 66, 1198, 6399, 120330, 661072, 12762196}},
    {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1",
     {16, 71, 1286, 7418, 141077, 803711, 15594314}},
    {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1",
     {26, 1141, 27826, 1274206}},
    {"r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1",
     {44, 1494, 50509, 1720476}},
    {"2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1",
     {11, 133, 1442, 19174, 266199, 3821001}},
    {"8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1",
     {29, 165, 5160, 31961, 1004658, 6334638}},
    {"8/P1k5/K7/8/8/8/8/8 w - - 0 1",
     {6, 27, 273, 1329, 18135, 92683, 1555980, 8110830}},
    {"8/k1P5/8/1K6/8/8/8/8 w - - 0 1",
     {10, 25, 268, 926, 10857, 43261, 567584, 2518905}},
    {"8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1",
     {37, 183, 6559, 23527, 811573, 3114998}},
};

// Debug builds check the whole position after every make and unmake and at every node, which
// makes perft far slower (more so under the sanitizers): they stop at smaller counts, still
// deep enough for castling, en passant and promotions below the root.
#ifdef NDEBUG
constexpr std::uint64_t TestNodeLimit = 2'000'000;
#else
constexpr std::uint64_t TestNodeLimit = 100'000;
#endif

// Checks every published count up to the limit.
void checkPublishedCounts(std::uint64_t limit) {
    for (const PerftCase& c : publishedCounts) {
        int depth = 0;
        for (std::uint64_t expected : c.counts) {
            ++depth;
            if (expected > limit) continue;
            ASSERT_TRUE(SetupPosition(c.fen)) << c.fen;
            EXPECT_EQ(perft(depth), std::int64_t(expected)) << c.fen << " depth " << depth;
        }
    }
}

TEST(PerftSuite, PublishedCountsUpToTheBuildsLimit) { checkPublishedCounts(TestNodeLimit); }

// Every published count, some over 15 million: run by `make perft`.
TEST(PerftSuite, DISABLED_AllPublishedCounts) { checkPublishedCounts(UINT64_MAX); }

TEST(Perft, DepthZeroCountsTheLegalPositionItselfAndAnIllegalOneIsReported) {
    ASSERT_TRUE(SetupPosition("4k3/8/8/8/8/8/8/4K3 w - -"));
    EXPECT_EQ(perft(0), 1);
    // White to move could take the black king: the position is not legal. Setup refuses it,
    // but handing the move to the other side (as "white" does) still gets there.
    EXPECT_FALSE(SetupPosition("4k3/8/8/8/8/8/8/4R2K w - -"));
    ASSERT_TRUE(SetupPosition("4k3/8/8/8/8/8/8/4R2K b - -"));
    sideToMove = White;
    EXPECT_EQ(perft(0), -1);
    EXPECT_EQ(perft(2), -1);
    RootMoveCount counts[MoveListCapacity];
    EXPECT_EQ(perftDivide(1, counts), -1);
}

TEST(Perft, DivideListsTheLegalRootMovesInGenerationOrderAndSumsToTheTotal) {
    ASSERT_TRUE(SetupPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"));
    RootMoveCount counts[MoveListCapacity];
    const int written = perftDivide(3, counts);
    ASSERT_EQ(written, 48);
    std::uint64_t total = 0;
    for (int i = 0; i < written; ++i) total += counts[i].nodes;
    EXPECT_EQ(total, 97862u);
    EXPECT_EQ(plyCursor, searchPlies);
    EXPECT_EQ(currentPly, plyStack);

    ASSERT_TRUE(SetupPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"));
    ASSERT_EQ(perftDivide(2, counts), 20);
    char text[8];
    MoveToText(text, counts[0].move);
    EXPECT_STREQ(text, "g1h3");
    MoveToText(text, counts[19].move);
    EXPECT_STREQ(text, "a2a3");
    EXPECT_EQ(counts[0].nodes, 20u);
}

// Castling is refused one ply later, when the opponent's generator attacks a square of the
// castling marker: the king's start, the square it crosses or its destination, but not b1.
struct CastlingCase {
    const char* fen;
    bool shortLegal;
    bool longLegal;
};

TEST(Perft, CastlingOutOfThroughOrIntoCheckIsNotCounted) {
    const CastlingCase cases[] = {
        {"8/8/1k6/8/8/8/8/R3K2R w KQ -", true, true},
        {"4r3/8/1k6/8/8/8/8/R3K2R w KQ -", false, false},  // out of check
        {"5r2/8/1k6/8/8/8/8/R3K2R w KQ -", false, true},   // through f1
        {"6r1/8/1k6/8/8/8/8/R3K2R w KQ -", false, true},   // into g1
        {"3r4/8/1k6/8/8/8/8/R3K2R w KQ -", true, false},   // through d1
        {"2r5/8/1k6/8/8/8/8/R3K2R w KQ -", true, false},   // into c1
        {"1r6/8/1k6/8/8/8/8/R3K2R w KQ -", true, true},    // b1 is only passed by the rook
        {"r3k2r/8/8/8/8/1K6/8/5R2 b kq -", false, true},   // black through f8
    };
    for (const CastlingCase& c : cases) {
        ASSERT_TRUE(SetupPosition(c.fen)) << c.fen;
        RootMoveCount counts[MoveListCapacity];
        const int written = perftDivide(1, counts);
        ASSERT_GT(written, 0) << c.fen;
        bool shortFound = false, longFound = false;
        for (int i = 0; i < written; ++i) {
            shortFound |= moveKind(counts[i].move) == CastleWhiteShort || moveKind(counts[i].move) == CastleBlackShort;
            longFound |= moveKind(counts[i].move) == CastleWhiteLong || moveKind(counts[i].move) == CastleBlackLong;
        }
        EXPECT_EQ(shortFound, c.shortLegal) << c.fen;
        EXPECT_EQ(longFound, c.longLegal) << c.fen;
    }
}

}  // namespace
