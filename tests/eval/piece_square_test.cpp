#include <gtest/gtest.h>

#include <cstdlib>

#include "eval/piece_square.h"

namespace {

struct BandCase {
    int material;
    const std::int16_t* king;
    const std::int16_t* pawn;
    bool firstPieceTables;  // knight, bishop, rook and queen tables 1, else 2
};

TEST(PieceSquareSelectors, EachBandSelectsItsTables) {
    const BandCase cases[] = {
        {0, kingTable4, pawnTable4, false},    {14, kingTable4, pawnTable4, false},
        {15, kingTable3, pawnTable3, false},   {46, kingTable3, pawnTable3, false},
        {47, kingTable2, pawnTable3, false},   {62, kingTable2, pawnTable3, false},
        {63, kingTable2, pawnTable2, false},   {70, kingTable2, pawnTable2, false},
        {71, kingTable1, pawnTable1, true},    {78, kingTable1, pawnTable1, true},
        {127, kingTable1, pawnTable1, true},
        // A set-up position may hold more than a full board's material.
        {255, kingTable1, pawnTable1, true},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.material);
        const bool first = c.firstPieceTables;
        EXPECT_EQ(pstByMaterial[KingKind][c.material], c.king);
        EXPECT_EQ(pstByMaterial[PawnKind][c.material], c.pawn);
        EXPECT_EQ(pstByMaterial[KnightKind][c.material], first ? knightTable1 : knightTable2);
        EXPECT_EQ(pstByMaterial[BishopKind][c.material], first ? bishopTable1 : bishopTable2);
        EXPECT_EQ(pstByMaterial[RookKind][c.material], first ? rookTable1 : rookTable2);
        EXPECT_EQ(pstByMaterial[QueenKind][c.material], first ? queenTable1 : queenTable2);
    }
}

TEST(PieceSquareSelectors, PieceCodesMapToTheirKind) {
    const PieceSquareKind expected[13] = {KingKind,   PawnKind,   PawnKind,   KnightKind, KnightKind,
                                          BishopKind, BishopKind, RookKind,   RookKind,   QueenKind,
                                          QueenKind,  KingKind,   KingKind};
    for (PieceCode code = 1; code <= 12; ++code) EXPECT_EQ(pieceSquareKindOf(code), expected[code]);
}

// The exchange score counts on the size limit to drop captures without reading the tables.
TEST(PieceSquareTables, NoEntryExceedsTheLimit) {
    for (const std::int16_t* table : {kingTable1, kingTable2, kingTable3, kingTable4})
        for (int s = 0; s < KingTableCount; ++s) EXPECT_LE(std::abs(table[s]), PieceSquareLimit) << s;
    for (const std::int16_t* table :
         {pawnTable1, pawnTable2, pawnTable3, pawnTable4, knightTable1, knightTable2, bishopTable1,
          bishopTable2, rookTable1, rookTable2, queenTable1, queenTable2})
        for (int s = 0; s < SquareCount; ++s) EXPECT_LE(std::abs(table[s]), PieceSquareLimit) << s;
}

// Both kings read the king tables by their own square, which is sound only because the
// tables read the same from either side of the board.
TEST(PieceSquareTables, KingTablesMirrorBetweenFirstAndEighthRank) {
    for (const std::int16_t* table : {kingTable1, kingTable2, kingTable3, kingTable4})
        for (int s = 0; s < SquareCount; ++s) EXPECT_EQ(table[s], table[s ^ 56]) << s;
}

TEST(PieceSquareTables, MarkerEntriesCopyTheCastlingSquares) {
    for (const std::int16_t* table : {kingTable1, kingTable2, kingTable3, kingTable4}) {
        EXPECT_EQ(table[MarkerWhiteLong], table[C1]);
        EXPECT_EQ(table[MarkerWhiteShort], table[G1]);
        EXPECT_EQ(table[MarkerBlackLong], table[C8]);
        EXPECT_EQ(table[MarkerBlackShort], table[G8]);
    }
    // Not trivially equal: the opening table values g1 above c1.
    EXPECT_EQ(kingTable1[MarkerWhiteShort], 12);
    EXPECT_EQ(kingTable1[MarkerWhiteLong], -4);
}

}  // namespace
