// Rotated-bitboard attack tables, single-square and pawn-structure masks, and the bit scan.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#if defined(__BMI2__)
#include <immintrin.h>
#endif

#include "board/position.h"
#include "board/types.h"

// Entries 64..67 of squareMask and kingAttacks belong to the castling markers.
extern Bitboard squareMask[68];
extern Bitboard kingAttacks[68];
extern Bitboard knightAttacks[64];
extern Bitboard rankAttacks[64][256];
extern Bitboard fileAttacks[64][256];
extern Bitboard diagA1H8Attacks[64][256];
extern Bitboard diagA8H1Attacks[64][256];
extern Bitboard squareMaskR90[64];
extern Bitboard squareMaskA1H8[64];
extern Bitboard squareMaskA8H1[64];
// For an en-passant target (16..23, 40..47): the rotated bits of the target and of the pawn
// taken en passant.
extern Bitboard epPairR90[48];
extern Bitboard epPairA1H8[48];
extern Bitboard epPairA8H1[48];
extern Bitboard rookRays[64];
extern Bitboard bishopRays[64];
extern Bitboard queenRays[64];
extern Bitboard sameFile[64];
extern Bitboard adjacentFiles[64];
extern Bitboard passedMaskWhite[64];
extern Bitboard passedMaskBlack[64];
extern Bitboard frontSpanWhite[64];
extern Bitboard frontSpanBlack[64];

// Rotated layouts. R90 stores file f as rotated row 7 - f, eighth rank first. The diagonals
// are laid out one after another, a1-h8 ones by d = row + file (each by increasing file),
// a8-h1 ones by e = file - row from 7 down to -7 (each by increasing row).
namespace rotation {
// First rotated index and length of the m-th diagonal laid out (m = 0..14).
constexpr int firstIndex(int m) { return m <= 7 ? m * (m + 1) / 2 : 64 - (15 - m) * (16 - m) / 2; }
constexpr int length(int m) { return 8 - (m < 7 ? 7 - m : m - 7); }
constexpr int diagonalA1H8(int s) { return rowOf(s) + fileOf(s); }
constexpr int diagonalA8H1(int s) { return 7 - (fileOf(s) - rowOf(s)); }
constexpr int indexR90(int s) { return 8 * (7 - fileOf(s)) + rowOf(s); }
constexpr int indexA1H8(int s) {
    const int d = diagonalA1H8(s);
    return firstIndex(d) + fileOf(s) - (d > 7 ? d - 7 : 0);
}
constexpr int indexA8H1(int s) {
    const int e = fileOf(s) - rowOf(s);
    return firstIndex(7 - e) + rowOf(s) - (e < 0 ? -e : 0);
}

using SquareBytes = std::array<std::uint8_t, 64>;
constexpr SquareBytes shifts(int (*diagonal)(int)) {
    SquareBytes t{};
    for (int s = 0; s < 64; ++s)
        t[s] = std::uint8_t(64 - firstIndex(diagonal(s)) - length(diagonal(s)));
    return t;
}
constexpr SquareBytes masks(int (*diagonal)(int)) {
    SquareBytes t{};
    for (int s = 0; s < 64; ++s) t[s] = std::uint8_t((1u << length(diagonal(s))) - 1);
    return t;
}

// The fold and multiply of firstSquare, applied to the bits below the lowest set bit.
constexpr std::uint32_t bitScanIndex(Bitboard belowLowest) {
    const std::uint32_t folded = std::uint32_t(belowLowest) ^ std::uint32_t(belowLowest >> 32);
    return std::uint32_t(folded * 0x78291ACFu) >> 26;
}
constexpr std::array<std::uint32_t, 64> makeBitScanTable() {
    std::array<std::uint32_t, 64> table{};
    for (int n = 0; n < 64; ++n)
        table[bitScanIndex((Bitboard(1) << n) - 1)] = std::uint32_t(63 - n);
    return table;
}
}  // namespace rotation

// Shifted right by the shift and masked, a diagonal's occupancy has the k-th square of the
// line at bit length - 1 - k.
inline constexpr rotation::SquareBytes diagShiftA1H8 = rotation::shifts(rotation::diagonalA1H8);
inline constexpr rotation::SquareBytes diagMaskA1H8 = rotation::masks(rotation::diagonalA1H8);
inline constexpr rotation::SquareBytes diagShiftA8H1 = rotation::shifts(rotation::diagonalA8H1);
inline constexpr rotation::SquareBytes diagMaskA8H1 = rotation::masks(rotation::diagonalA8H1);
inline constexpr std::array<std::uint32_t, 64> bitScanTable = rotation::makeBitScanTable();

// Builds every table once, then the evaluation's piece-square selectors.
void initTables();

Bitboard rotateR90(Bitboard bb);
Bitboard rotateA1H8(Bitboard bb);
Bitboard rotateA8H1(Bitboard bb);

// The square of the lowest set bit of a non-empty set, which is its highest-numbered square:
// loops over a set therefore visit squares from h1 towards a8, and move order rests on that.
// The hardware count of trailing zeros gives the same square as the folding table above, which
// the tests hold it to.
inline Square firstSquare(Bitboard b) { return Square(63 - std::countr_zero(b)); }

// The rook and bishop attacks of one square for every occupancy that matters: the occupancy
// of the square's lines without their edge squares (`mask`) becomes an index into `attacks`,
// by PEXT where the build targets BMI2 and by a multiplication with `magic` otherwise.
struct SlidingLookup {
    Bitboard mask;
    Bitboard magic;
    const Bitboard* attacks;
    unsigned shift;  // 64 - the number of squares in mask
};
extern SlidingLookup rookLookups[64];
extern SlidingLookup bishopLookups[64];

inline std::size_t slidingIndex(const SlidingLookup& lookup, Bitboard occupancy) {
#if defined(__BMI2__)
    return std::size_t(_pext_u64(occupancy, lookup.mask));
#else
    return std::size_t(((occupancy & lookup.mask) * lookup.magic) >> lookup.shift);
#endif
}

// Sliding attacks of a square under the live occupancy, one line at a time, through the
// rotated occupancies.
inline Bitboard rankAttacksFrom(int s) {
    return rankAttacks[s][(position.occupied >> (8 * (7 - rowOf(s)))) & 255];
}
inline Bitboard fileAttacksFrom(int s) {
    return fileAttacks[s][(position.occupiedR90 >> (8 * fileOf(s))) & 255];
}
inline Bitboard diagA1H8AttacksFrom(int s) {
    return diagA1H8Attacks[s][(position.occupiedA1H8 >> diagShiftA1H8[s]) & diagMaskA1H8[s]];
}
inline Bitboard diagA8H1AttacksFrom(int s) {
    return diagA8H1Attacks[s][(position.occupiedA8H1 >> diagShiftA8H1[s]) & diagMaskA8H1[s]];
}
// Rook and bishop attacks under the live occupancy: the same sets as the line look-ups above
// give together (rank | file, both diagonals), in one look-up on the plain occupancy, which
// costs fewer instructions than two rotated ones.
inline Bitboard rookAttacksFrom(int s) {
    const SlidingLookup& lookup = rookLookups[s];
    return lookup.attacks[slidingIndex(lookup, position.occupied)];
}
inline Bitboard bishopAttacksFrom(int s) {
    const SlidingLookup& lookup = bishopLookups[s];
    return lookup.attacks[slidingIndex(lookup, position.occupied)];
}
inline Bitboard queenAttacksFrom(int s) { return rookAttacksFrom(s) | bishopAttacksFrom(s); }

// Squares a pawn of the colour on the square attacks; the file masks keep a pawn on the a- or
// h-file from wrapping round the board edge.
inline Bitboard pawnAttacksFrom(Colour colour, int s) {
    constexpr Bitboard FileA = 0x8080808080808080ULL;
    constexpr Bitboard FileH = 0x0101010101010101ULL;
    const Bitboard b = bitOf(s);
    if (colour == White) return ((b & ~FileA) << 9) | ((b & ~FileH) << 7);
    return ((b & ~FileA) >> 7) | ((b & ~FileH) >> 9);
}
