/*
 * Checks the statistical quality of the zobristKeys table and recomputes InitialPositionKey from
 * it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string_view>

#include "board/zobrist.h"

namespace {

TEST(Zobrist, KeysAreDistinctNonZeroAndWellMixed) {
    std::set<HashKey> seen;
    int bitCounts[64] = {};
    for (const auto& row : zobristKeys) {
        for (HashKey key : row) {
            EXPECT_NE(key, 0u);
            EXPECT_TRUE(seen.insert(key).second) << "duplicate key";
            for (int bit = 0; bit < 64; ++bit) bitCounts[bit] += (key >> bit) & 1;
            const int ones = std::popcount(key);
            EXPECT_GT(ones, 10);
            EXPECT_LT(ones, 54);
        }
    }
    // 13 rows of 64 squares.
    EXPECT_EQ(seen.size(), 832u);
    // Over 832 keys every bit position should be set in close to half of them.
    for (int bit = 0; bit < 64; ++bit) {
        // Integer division makes the bounds 332 and 499.
        EXPECT_GT(bitCounts[bit], 832 * 40 / 100) << bit;
        EXPECT_LT(bitCounts[bit], 832 * 60 / 100) << bit;
    }
}

TEST(Zobrist, InitialPositionKeyIsTheXorOfItsThirtyTwoMen) {
    // A letter's index is its row in zobristKeys, so the order matters: the n on b8 uses
    // zobristKeys[4][1].
    constexpr std::string_view letters = ".PpNnBbRrQqKk";
    constexpr std::string_view board = "rnbqkbnrpppppppp................................PPPPPPPPRNBQKBNR";
    HashKey key = 0;
    for (int s = 0; s < 64; ++s)
        if (board[s] != '.') key ^= zobristKeys[letters.find(board[s])][s];
    EXPECT_EQ(InitialPositionKey, key);
}

TEST(Zobrist, CastlingKeysSitOnSquaresThatAreNeverEnPassantTargets) {
    // En passant targets lie on rows 2 and 5; a shared square would let two row 0 keys cancel out.
    for (Square s : CastlingKeySquare) EXPECT_TRUE(rowOf(s) == 0 || rowOf(s) == 7);
}

}  // namespace
