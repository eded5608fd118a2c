/*
 * Checks the attack, scan and mask tables against hand-written square sets and against a slow ray
 * walker that uses none of the attack tables. Squares run from a8 = 0 along each rank to h1 = 63,
 * and square s is bit 63 - s, so the lowest set bit is the highest square number. The sliding
 * look-ups read the occupancy boards of the global position, so a test must call setOccupancy
 * before it asks for them. The other tests read constant tables and need no setup.
 */
#include <gtest/gtest.h>

#include <random>

#include "board/attack_tables.h"

namespace {

Bitboard squares(std::initializer_list<int> list) {
    Bitboard bb = 0;
    for (int s : list) bb |= bitOf(s);
    return bb;
}

// Reference attacks by walking rays square by square over a plain occupancy.
Bitboard walkRays(int s, Bitboard occupancy, const int (*dirs)[2], int count) {
    Bitboard attacks = 0;
    for (int i = 0; i < count; ++i) {
        int row = rowOf(s) + dirs[i][0], file = fileOf(s) + dirs[i][1];
        while (row >= 0 && row < 8 && file >= 0 && file < 8) {
            attacks |= bitOf(makeSquare(row, file));
            if (occupancy & bitOf(makeSquare(row, file))) break;
            row += dirs[i][0];
            file += dirs[i][1];
        }
    }
    return attacks;
}

// Sets all four boards from one occupancy, because the rank, file and diagonal look-ups read
// differently rotated copies and would contradict each other if one were stale. The piece array is
// not touched.
void setOccupancy(Bitboard occupancy) {
    position.occupied = occupancy;
    position.occupiedR90 = rotateR90(occupancy);
    position.occupiedA1H8 = rotateA1H8(occupancy);
    position.occupiedA8H1 = rotateA8H1(occupancy);
}

TEST(AttackTables, BitScanFollowsItsRuleForEveryBit) {
    for (int n = 0; n < 64; ++n) {
        const Bitboard bit = Bitboard(1) << n;
        EXPECT_EQ(firstSquare(bit), 63 - n);
        // a8 is bit 63, the highest, so adding it must not change the answer.
        EXPECT_EQ(firstSquare(bit | bitOf(A8)), 63 - n) << "the lowest bit wins";
    }
    EXPECT_EQ(bitScanTable[0], 63u);
    EXPECT_EQ(bitScanTable[30], 62u);
    EXPECT_EQ(firstSquare(squares({A8, H1})), H1);
    EXPECT_EQ(firstSquare(squares({A8})), A8);
}

// The scan uses the hardware bit count; the folding table must name the same square for every
// lowest bit under any higher bits, since move order rests on the square found.
TEST(AttackTables, HardwareBitScanAgreesWithTheTable) {
    // A fixed start value makes each run test the same sets.
    Bitboard noise = 0x9E3779B97F4A7C15ULL;
    for (int n = 0; n < 64; ++n) {
        for (int k = 0; k < 8; ++k) {
            noise = noise * 6364136223846793005ULL + 1442695040888963407ULL;
            const Bitboard low = Bitboard(1) << n;
            // Keeps the noise strictly above bit n: for n = 3 the mask clears bits 0 to 3. For n =
            // 63 the shift gives 0, the mask clears everything and the set is the single bit.
            const Bitboard set = low | (noise & ~((low << 1) - 1));
            // The table is indexed by a fold of all bits below the lowest set one, hence low - 1.
            EXPECT_EQ(firstSquare(set), bitScanTable[rotation::bitScanIndex(low - 1)]) << n;
        }
    }
}

TEST(AttackTables, DiagonalIndexTablesMatchTheirFirstRows) {
    // The shift is the lowest bit of the square's diagonal on the rotated board, and the mask has
    // one bit per square of it. The diagonal a7-b8 holds rotated indices 1 and 2, which are bits
    // 62 and 61, so b8 has shift 61 and mask 3. The long diagonal of h8 holds indices 28 to 35, so
    // shift 28 and mask 255.
    const int shiftA1H8[8] = {63, 61, 58, 54, 49, 43, 36, 28};
    const int shiftA8H1[8] = {28, 36, 43, 49, 54, 58, 61, 63};
    const int maskA1H8[8] = {1, 3, 7, 15, 31, 63, 127, 255};
    const int maskA8H1[8] = {255, 127, 63, 31, 15, 7, 3, 1};
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(diagShiftA1H8[s], shiftA1H8[s]);
        EXPECT_EQ(diagShiftA8H1[s], shiftA8H1[s]);
        EXPECT_EQ(diagMaskA1H8[s], maskA1H8[s]);
        EXPECT_EQ(diagMaskA8H1[s], maskA8H1[s]);
    }
    // h1 is a diagonal of one square at rotated index 63, which is bit 0.
    EXPECT_EQ(diagShiftA1H8[H1], 0);
    EXPECT_EQ(diagMaskA1H8[H1], 1);
    EXPECT_EQ(diagShiftA8H1[A1], 0);
}

TEST(AttackTables, RotatedIndicesOfNamedSquares) {
    // A rotated index r is stored like square r, i.e. as bit 63 - r.
    EXPECT_EQ(rotateA1H8(bitOf(A8)), bitOf(0));
    EXPECT_EQ(rotateA1H8(bitOf(8)), bitOf(1));  // a7
    EXPECT_EQ(rotateA1H8(bitOf(B8)), bitOf(2));
    // The long diagonal a1-h8 starts here, after the 1 + 2 + ... + 7 = 28 squares of the shorter
    // diagonals before it.
    EXPECT_EQ(rotateA1H8(bitOf(A1)), bitOf(28));
    EXPECT_EQ(rotateA1H8(bitOf(H1)), bitOf(63));
    EXPECT_EQ(rotateA8H1(bitOf(H8)), bitOf(0));
    EXPECT_EQ(rotateA8H1(bitOf(G8)), bitOf(1));
    EXPECT_EQ(rotateA8H1(bitOf(15)), bitOf(2));  // h7
    EXPECT_EQ(rotateA8H1(bitOf(A8)), bitOf(28));
    EXPECT_EQ(rotateA8H1(bitOf(A1)), bitOf(63));
    EXPECT_EQ(rotateR90(bitOf(H8)), bitOf(0));
    EXPECT_EQ(rotateR90(bitOf(A1)), bitOf(63));
}

TEST(AttackTables, RookOnA1) {
    setOccupancy(squares({A1}));
    EXPECT_EQ(rankAttacksFrom(A1), squares({B1, C1, D1, E1, F1, G1, H1}));
    EXPECT_EQ(fileAttacksFrom(A1), squares({48, 40, 32, 24, 16, 8, A8}));
    setOccupancy(squares({A1, 24}));  // a man on a5
    // The attack includes the man on a5 and ends there, leaving out a6 to a8.
    EXPECT_EQ(fileAttacksFrom(A1), squares({48, 40, 32, 24}));
}

TEST(AttackTables, LookupsMatchRayWalksOnRandomOccupancies) {
    static constexpr int rookDirs[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    static constexpr int bishopDirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    std::mt19937_64 random(12345);
    for (int trial = 0; trial < 2000; ++trial) {
        // The AND of two random words sets about a quarter of the bits, some 16 men. The tested
        // square itself is often empty, so the look-ups must not depend on its own bit.
        const Bitboard occupancy = random() & random();
        setOccupancy(occupancy);
        // The one-look-up rook and bishop attacks and the rotated line look-ups alike.
        for (int s = 0; s < 64; ++s) {
            const Bitboard rook = walkRays(s, occupancy, rookDirs, 4);
            const Bitboard bishop = walkRays(s, occupancy, bishopDirs, 4);
            // ASSERT ends the test at the first wrong square instead of reporting thousands.
            ASSERT_EQ(rookAttacksFrom(s), rook) << s;
            ASSERT_EQ(bishopAttacksFrom(s), bishop) << s;
            ASSERT_EQ(rankAttacksFrom(s) | fileAttacksFrom(s), rook) << s;
            ASSERT_EQ(diagA1H8AttacksFrom(s) | diagA8H1AttacksFrom(s), bishop) << s;
        }
    }
    for (int s = 0; s < 64; ++s) {
        EXPECT_EQ(rookRays[s], walkRays(s, 0, rookDirs, 4));
        EXPECT_EQ(bishopRays[s], walkRays(s, 0, bishopDirs, 4));
        EXPECT_EQ(queenRays[s], rookRays[s] | bishopRays[s]);
    }
}

TEST(AttackTables, MarkerEntries) {
    // Indexed by a castling marker, the mask holds the king's start, crossing and target squares.
    // b1 and b8 are absent, as the king does not pass them. The king attacks of a marker are those
    // of the target square.
    EXPECT_EQ(squareMask[MarkerWhiteLong], squares({C1, D1, E1}));
    EXPECT_EQ(squareMask[MarkerWhiteShort], squares({E1, F1, G1}));
    EXPECT_EQ(squareMask[MarkerBlackLong], squares({C8, D8, E8}));
    EXPECT_EQ(squareMask[MarkerBlackShort], squares({E8, F8, G8}));
    EXPECT_EQ(kingAttacks[MarkerWhiteShort], kingAttacks[G1]);
    EXPECT_EQ(kingAttacks[MarkerWhiteLong], kingAttacks[C1]);
    EXPECT_EQ(kingAttacks[MarkerBlackLong], kingAttacks[C8]);
    EXPECT_EQ(kingAttacks[MarkerBlackShort], kingAttacks[G8]);
}

TEST(AttackTables, StepAttacks) {
    EXPECT_EQ(kingAttacks[A8], squares({B8, 8, 9}));
    // A step that would leave the board is dropped, not wrapped to the other edge: the knight on
    // g1 keeps three of its eight moves.
    EXPECT_EQ(knightAttacks[G1], squares({E1 - 8, 45, 47}));  // e2, f3, h3
    EXPECT_EQ(knightAttacks[36], squares({19, 21, 26, 30, 42, 46, 51, 53}));  // e4
}

TEST(AttackTables, EnPassantPairs) {
    // The pair is the en-passant square and the square of the pawn that has just passed it, on
    // each rotated board.
    EXPECT_EQ(epPairR90[44], squareMaskR90[44] | squareMaskR90[36]);  // e3 and e4
    EXPECT_EQ(epPairR90[20], squareMaskR90[20] | squareMaskR90[28]);  // e6 and e5
    EXPECT_EQ(epPairA1H8[20], squareMaskA1H8[20] | squareMaskA1H8[28]);
    EXPECT_EQ(epPairA8H1[44], squareMaskA8H1[44] | squareMaskA8H1[36]);
    // Square 30 is g5, on a rank where no en-passant square can lie, so its entry is empty.
    EXPECT_EQ(epPairR90[30], 0u);
}

TEST(AttackTables, PawnStructureMasks) {
    const int e4 = 36;
    EXPECT_EQ(sameFile[e4], squares({E8, 12, 20, 28, 44, 52, E1}));
    EXPECT_EQ(adjacentFiles[A8] & squares({A1}), 0u);
    // The a-file has a neighbour on one side only, and the mask covers that whole file, the
    // square's own rank included.
    EXPECT_EQ(adjacentFiles[A1], squares({B8, 9, 17, 25, 33, 41, 49, B1}));
    EXPECT_EQ(frontSpanWhite[e4], squares({E8, 12, 20, 28}));
    EXPECT_EQ(frontSpanBlack[e4], squares({44, 52, E1}));
    // Files d to f on ranks 5 to 8: the pawn's own rank is left out. White looks towards lower
    // square numbers, Black towards higher ones.
    EXPECT_EQ(passedMaskWhite[e4], squares({D8, E8, F8, 11, 12, 13, 19, 20, 21, 27, 28, 29}));
    EXPECT_EQ(passedMaskBlack[52], squares({D1, E1, F1}));
    // On the last rank nothing lies ahead, so the mask is empty.
    EXPECT_EQ(passedMaskWhite[E8], 0u);
    EXPECT_EQ(passedMaskBlack[E1], 0u);
}

}  // namespace
