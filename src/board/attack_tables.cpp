// Builds the attack and mask tables once at start-up.
#include "board/attack_tables.h"


Bitboard squareMask[68];
Bitboard kingAttacks[68];
Bitboard knightAttacks[64];
Bitboard rankAttacks[64][256];
Bitboard fileAttacks[64][256];
Bitboard diagA1H8Attacks[64][256];
Bitboard diagA8H1Attacks[64][256];
Bitboard squareMaskR90[64];
Bitboard squareMaskA1H8[64];
Bitboard squareMaskA8H1[64];
Bitboard epPairR90[48];
Bitboard epPairA1H8[48];
Bitboard epPairA8H1[48];
Bitboard rookRays[64];
Bitboard bishopRays[64];
Bitboard queenRays[64];
Bitboard sameFile[64];
Bitboard adjacentFiles[64];
Bitboard passedMaskWhite[64];
Bitboard passedMaskBlack[64];
Bitboard frontSpanWhite[64];
Bitboard frontSpanBlack[64];

namespace {

using namespace rotation;

Bitboard rotate(Bitboard bb, int (*rotatedIndex)(int)) {
    Bitboard rotated = 0;
    for (int s = 0; s < 64; ++s)
        if (bb & bitOf(s)) rotated |= bitOf(rotatedIndex(s));
    return rotated;
}

bool onBoard(int row, int file) { return row >= 0 && row < 8 && file >= 0 && file < 8; }

template <int N>
Bitboard stepAttacks(int s, const int (&steps)[N][2]) {
    Bitboard attacks = 0;
    for (const auto& step : steps) {
        const int row = rowOf(s) + step[0], file = fileOf(s) + step[1];
        if (onBoard(row, file)) attacks |= bitOf(makeSquare(row, file));
    }
    return attacks;
}

// Bit of a square within its line's occupancy index: the line's first square is the top bit.
int rankBit(int s) { return 7 - fileOf(s); }
int fileBit(int s) { return 7 - rowOf(s); }
int diagA1H8Bit(int s) {
    const int d = diagonalA1H8(s);
    return length(d) - 1 - (indexA1H8(s) - firstIndex(d));
}
int diagA8H1Bit(int s) {
    const int m = diagonalA8H1(s);
    return length(m) - 1 - (indexA8H1(s) - firstIndex(m));
}

// Walks the line through s both ways (one row step and one file step at a time), adding
// squares until it adds one whose bit is set in the line's occupancy index, or meets the edge.
void buildSlidingTable(Bitboard (&table)[64][256], int rowStep, int fileStep, int (*bitInLine)(int)) {
    for (int s = 0; s < 64; ++s) {
        for (int index = 0; index < 256; ++index) {
            Bitboard attacks = 0;
            for (int direction = -1; direction <= 1; direction += 2) {
                int row = rowOf(s) + direction * rowStep, file = fileOf(s) + direction * fileStep;
                while (onBoard(row, file)) {
                    const int target = makeSquare(row, file);
                    attacks |= bitOf(target);
                    if (index & (1 << bitInLine(target))) break;
                    row += direction * rowStep;
                    file += direction * fileStep;
                }
            }
            table[s][index] = attacks;
        }
    }
}

void buildDiagonalTable(Bitboard (&table)[64][256], int rowStep, int fileStep, int (*bitInLine)(int),
                        const SquareBytes& masks) {
    buildSlidingTable(table, rowStep, fileStep, bitInLine);
    // Indices with bits beyond the diagonal's length never occur.
    for (int s = 0; s < 64; ++s)
        for (int index = masks[s] + 1; index < 256; ++index) table[s][index] = 0;
}

constexpr Bitboard FileA = 0x8080808080808080ull;

void buildPawnMasks(int s) {
    const Bitboard fileMask = FileA >> fileOf(s);
    const Bitboard neighbours =
        (fileOf(s) > 0 ? FileA >> (fileOf(s) - 1) : 0) | (fileOf(s) < 7 ? FileA >> (fileOf(s) + 1) : 0);
    const int row = rowOf(s);
    // Rows above s (towards the eighth rank) are the higher bytes of the set.
    const Bitboard rowsAbove = row == 0 ? 0 : ~Bitboard(0) << (8 * (8 - row));
    const Bitboard rowsBelow = row == 7 ? 0 : ~Bitboard(0) >> (8 * (row + 1));
    sameFile[s] = fileMask & ~bitOf(s);
    adjacentFiles[s] = neighbours;
    frontSpanWhite[s] = fileMask & rowsAbove;
    frontSpanBlack[s] = fileMask & rowsBelow;
    passedMaskWhite[s] = (fileMask | neighbours) & rowsAbove;
    passedMaskBlack[s] = (fileMask | neighbours) & rowsBelow;
}

Bitboard rankLookup(int s, Bitboard occupancy) {
    return rankAttacks[s][(occupancy >> (8 * (7 - rowOf(s)))) & 255];
}
Bitboard fileLookup(int s, Bitboard occupancy) {
    return fileAttacks[s][(rotateR90(occupancy) >> (8 * fileOf(s))) & 255];
}
Bitboard diagA1H8Lookup(int s, Bitboard occupancy) {
    return diagA1H8Attacks[s][(rotateA1H8(occupancy) >> diagShiftA1H8[s]) & diagMaskA1H8[s]];
}
Bitboard diagA8H1Lookup(int s, Bitboard occupancy) {
    return diagA8H1Attacks[s][(rotateA8H1(occupancy) >> diagShiftA8H1[s]) & diagMaskA8H1[s]];
}

// Rook and bishop look-ups. The lines' occupancies enumerate as the subsets of the mask, and
// each entry is the union of the rotated line look-ups for that occupancy. A rook on a corner
// has 12 squares in its mask, a bishop in the centre 9: 102,400 and 5,248 entries in all.
Bitboard rookAttackStore[102400];
Bitboard bishopAttackStore[5248];

Bitboard rookLines(int s, Bitboard occupancy) { return rankLookup(s, occupancy) | fileLookup(s, occupancy); }
Bitboard bishopLines(int s, Bitboard occupancy) {
    return diagA1H8Lookup(s, occupancy) | diagA8H1Lookup(s, occupancy);
}

// The rays of the square without the last square before each edge.
Bitboard relevantMask(int s, Bitboard rays) {
    Bitboard edges = 0;
    if (rowOf(s) != 0) edges |= 0xFF00000000000000ull;  // the eighth rank
    if (rowOf(s) != 7) edges |= 0x00000000000000FFull;  // the first rank
    if (fileOf(s) != 0) edges |= FileA;
    if (fileOf(s) != 7) edges |= FileA >> 7;
    return rays & ~edges;
}

#if !defined(__BMI2__)
// A fixed-seed search, so that every start finds the same numbers (a few milliseconds).
std::uint64_t magicSeed = 0x9E3779B97F4A7C15ull;
std::uint64_t nextRandom() {
    magicSeed ^= magicSeed >> 12;
    magicSeed ^= magicSeed << 25;
    magicSeed ^= magicSeed >> 27;
    return magicSeed * 2685821657736338717ull;
}

// Finds a magic that sends occupancies with different attacks to different entries, and fills
// the entries with it.
void findMagic(SlidingLookup& lookup, Bitboard* store, const Bitboard* occupancies,
               const Bitboard* attacks, int count) {
    static int tried[4096];
    for (int& t : tried) t = 0;
    for (int attempt = 1;; ++attempt) {
        lookup.magic = nextRandom() & nextRandom() & nextRandom();
        bool fits = true;
        for (int i = 0; i < count && fits; ++i) {
            const std::size_t index = slidingIndex(lookup, occupancies[i]);
            if (tried[index] != attempt) {
                tried[index] = attempt;
                store[index] = attacks[i];
            } else if (store[index] != attacks[i]) {
                fits = false;
            }
        }
        if (fits) return;
    }
}
#endif

void buildSlidingLookups(SlidingLookup (&lookups)[64], Bitboard* store, const Bitboard (&rays)[64],
                         Bitboard (*lines)(int, Bitboard)) {
    static Bitboard occupancies[4096], attacks[4096];
    for (int s = 0; s < 64; ++s) {
        SlidingLookup& lookup = lookups[s];
        lookup.mask = relevantMask(s, rays[s]);
        lookup.shift = unsigned(64 - std::popcount(lookup.mask));
        lookup.attacks = store;
        int count = 0;
        Bitboard subset = 0;
        do {  // every subset of the mask, the empty one first
            occupancies[count] = subset;
            attacks[count] = lines(s, subset);
            ++count;
            subset = (subset - lookup.mask) & lookup.mask;
        } while (subset);
#if defined(__BMI2__)
        for (int i = 0; i < count; ++i) store[slidingIndex(lookup, occupancies[i])] = attacks[i];
#else
        findMagic(lookup, store, occupancies, attacks, count);
#endif
        store += count;
    }
}

}  // namespace

SlidingLookup rookLookups[64];
SlidingLookup bishopLookups[64];

Bitboard rotateR90(Bitboard bb) { return rotate(bb, indexR90); }
Bitboard rotateA1H8(Bitboard bb) { return rotate(bb, indexA1H8); }
Bitboard rotateA8H1(Bitboard bb) { return rotate(bb, indexA8H1); }

void initTables() {
    static constexpr int kingSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                            {0, 1},   {1, -1}, {1, 0},  {1, 1}};
    static constexpr int knightSteps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2},
                                              {1, -2},  {1, 2},  {2, -1},  {2, 1}};
    for (int s = 0; s < 64; ++s) kingAttacks[s] = stepAttacks(s, kingSteps);
    kingAttacks[MarkerWhiteLong] = kingAttacks[C1];
    kingAttacks[MarkerWhiteShort] = kingAttacks[G1];
    kingAttacks[MarkerBlackLong] = kingAttacks[C8];
    kingAttacks[MarkerBlackShort] = kingAttacks[G8];
    for (int s = 0; s < 64; ++s) knightAttacks[s] = stepAttacks(s, knightSteps);

    buildSlidingTable(rankAttacks, 0, 1, rankBit);
    buildSlidingTable(fileAttacks, 1, 0, fileBit);
    // a1-h8 diagonals run up-right: one row up (-8) and one file right is a step of -7.
    buildDiagonalTable(diagA1H8Attacks, -1, 1, diagA1H8Bit, diagMaskA1H8);
    buildDiagonalTable(diagA8H1Attacks, 1, 1, diagA8H1Bit, diagMaskA8H1);

    for (int s = 0; s < 64; ++s) squareMask[s] = bitOf(s);
    squareMask[MarkerWhiteLong] = bitOf(C1) | bitOf(D1) | bitOf(E1);
    squareMask[MarkerWhiteShort] = bitOf(E1) | bitOf(F1) | bitOf(G1);
    squareMask[MarkerBlackLong] = bitOf(C8) | bitOf(D8) | bitOf(E8);
    squareMask[MarkerBlackShort] = bitOf(E8) | bitOf(F8) | bitOf(G8);
    for (int s = 0; s < 64; ++s) {
        squareMaskR90[s] = rotateR90(squareMask[s]);
        squareMaskA1H8[s] = rotateA1H8(squareMask[s]);
        squareMaskA8H1[s] = rotateA8H1(squareMask[s]);
    }
    for (int s = 0; s < 64; ++s) buildPawnMasks(s);
    for (int s = 0; s < 64; ++s) {
        const Bitboard alone = bitOf(s);
        rookRays[s] = rankLookup(s, alone) | fileLookup(s, alone);
        bishopRays[s] = diagA1H8Lookup(s, alone) | diagA8H1Lookup(s, alone);
        queenRays[s] = rookRays[s] | bishopRays[s];
    }
    // The sliders' lookups depend on nothing but the board's geometry, and finding their
    // multipliers is most of the work here: a process that starts the engine more than once
    // (the fuzzer does, for every input) builds them once.
    static bool slidersBuilt = false;
    if (!slidersBuilt) {
        buildSlidingLookups(rookLookups, rookAttackStore, rookRays, rookLines);
        buildSlidingLookups(bishopLookups, bishopAttackStore, bishopRays, bishopLines);
        slidersBuilt = true;
    }
    for (int t = 0; t < 48; ++t) {
        const bool whiteTakes = t >= 16 && t <= 23, blackTakes = t >= 40 && t <= 47;
        if (!whiteTakes && !blackTakes) continue;
        const int victim = whiteTakes ? t + 8 : t - 8;
        epPairR90[t] = squareMaskR90[t] | squareMaskR90[victim];
        epPairA1H8[t] = squareMaskA1H8[t] | squareMaskA1H8[victim];
        epPairA8H1[t] = squareMaskA8H1[t] | squareMaskA8H1[victim];
    }
}
