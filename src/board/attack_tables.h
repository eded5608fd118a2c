// Rotated-bitboard attack tables, single-square and pawn-structure masks, and the bit scan.
#pragma once

#include <cstdint>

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

extern const std::uint8_t diagShiftA1H8[64];
extern const std::uint8_t diagMaskA1H8[64];
extern const std::uint8_t diagShiftA8H1[64];
extern const std::uint8_t diagMaskA8H1[64];
extern const std::uint32_t bitScanTable[64];

// Builds every table once, then the evaluation's piece-square selectors.
void initTables();

Bitboard rotateR90(Bitboard bb);
Bitboard rotateA1H8(Bitboard bb);
Bitboard rotateA8H1(Bitboard bb);

// The square of the lowest set bit of a non-empty set, which is its highest-numbered square:
// loops over a set therefore visit squares from h1 towards a8, and move order rests on that.
inline Square firstSquare(Bitboard b) {
    const Bitboard low = b & (0 - b);
    const Bitboard v = low - 1;
    const std::uint32_t folded = std::uint32_t(v) ^ std::uint32_t(v >> 32);
    return Square(bitScanTable[std::uint32_t(folded * 0x78291ACFu) >> 26]);
}

// Sliding attacks of a square under the live occupancy.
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
inline Bitboard rookAttacksFrom(int s) { return rankAttacksFrom(s) | fileAttacksFrom(s); }
inline Bitboard bishopAttacksFrom(int s) {
    return diagA1H8AttacksFrom(s) | diagA8H1AttacksFrom(s);
}
inline Bitboard queenAttacksFrom(int s) { return rookAttacksFrom(s) | bishopAttacksFrom(s); }
