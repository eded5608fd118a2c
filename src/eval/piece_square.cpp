// Piece-square tables and their selection by the material left on the board.
#include "eval/piece_square.h"

#include <initializer_list>

// Each table is a diagram seen from White's side: one rank per line, rank 8 (a8..h8) first.
// clang-format off

// The king tables are symmetric between the first and eighth ranks, so both kings read them
// by their own square. The last line holds the castling-marker entries.
KingSquareTable kingTable1 = {
      8,  12,  -4,  -6,  -6,  -4,  12,   8,
     -6, -10, -20, -25, -25, -20, -10,  -6,
    -12, -18, -25, -30, -30, -25, -18, -12,
    -15, -25, -30, -45, -45, -30, -25, -15,
    -15, -25, -30, -45, -45, -30, -25, -15,
    -12, -18, -25, -30, -30, -25, -18, -12,
     -6, -10, -20, -25, -25, -20, -10,  -6,
      8,  12,  -4,  -6,  -6,  -4,  12,   8,
      0,   0,   0,   0,
};

// Not const, like the other king tables: MarkerEntries overwrites the four zeros in the last line
// at start-up. Black's king is not reflected, so a change to one rank must be repeated on its
// mirror rank, or the two sides are scored differently.
KingSquareTable kingTable2 = {
      4,   6,  -2,  -3,  -3,  -2,   6,   4,
     -3,  -5, -10, -15, -15, -10,  -5,  -3,
     -5,  -9, -12, -18, -18, -12,  -9,  -5,
     -8, -12, -18, -25, -25, -18, -12,  -8,
     -8, -12, -18, -25, -25, -18, -12,  -8,
     -5,  -9, -12, -18, -18, -12,  -9,  -5,
     -3,  -5, -10, -15, -15, -10,  -5,  -3,
      4,   6,  -2,  -3,  -3,  -2,   6,   4,
      0,   0,   0,   0,
};

// From here down the centre is worth more than the castled corner: d4 scores 4 and g1 -6, where
// kingTable2 gives -25 and 6. For material 36 to 46 the shelter bonus in evaluate is still added
// on top of this table.
KingSquareTable kingTable3 = {
     -8,  -6,  -4,  -2,  -2,  -4,  -6,  -8,
     -6,  -4,  -2,   0,   0,  -2,  -4,  -6,
     -4,  -2,   0,   2,   2,   0,  -2,  -4,
     -2,   0,   2,   4,   4,   2,   0,  -2,
     -2,   0,   2,   4,   4,   2,   0,  -2,
     -4,  -2,   0,   2,   2,   0,  -2,  -4,
     -6,  -4,  -2,   0,   0,  -2,  -4,  -6,
     -8,  -6,  -4,  -2,  -2,  -4,  -6,  -8,
      0,   0,   0,   0,
};

// The pull to the centre doubles: d4 leads g1 by 20 points (8 against -12), after 10 in
// kingTable3.
KingSquareTable kingTable4 = {
    -16, -12,  -8,  -4,  -4,  -8, -12, -16,
    -12,  -8,  -4,   0,   0,  -4,  -8, -12,
     -8,  -4,   0,   4,   4,   0,  -4,  -8,
     -4,   0,   4,   8,   8,   4,   0,  -4,
     -4,   0,   4,   8,   8,   4,   0,  -4,
     -8,  -4,   0,   4,   4,   0,  -4,  -8,
    -12,  -8,  -4,   0,   0,  -4,  -8, -12,
    -16, -12,  -8,  -4,  -4,  -8, -12, -16,
      0,   0,   0,   0,
};

// No pawn stands on the eighth rank; its 99s are never read.
const PieceSquareTable pawnTable1 = {
     99,  99,  99,  99,  99,  99,  99,  99,
      8,  11,  13,  20,  20,  13,  11,   8,
      4,   5,   8,  16,  16,   8,   5,   4,
      1,   1,   4,  16,  16,   4,   1,   1,
      0,   0,   3,  12,  12,   3,   0,   0,
      0,  -1,   1,   2,   2,  -1,  -1,   0,
      0,   0,   0,  -9,  -9,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
};

// Black reads index 63 - s, which turns the file round as well as the rank. A black pawn on d5
// (27) reads entry 36, e4, and gets 14; this equals White's value on d4 only because each line
// here reads the same from both ends.
const PieceSquareTable pawnTable2 = {
     99,  99,  99,  99,  99,  99,  99,  99,
     19,  24,  28,  33,  33,  28,  24,  19,
      9,  10,  14,  20,  20,  14,  10,   9,
      3,   6,  10,  16,  16,  10,   6,   3,
      1,   4,   6,  14,  14,   6,   4,   1,
      0,   1,   0,   4,   4,   0,   1,   0,
      0,   0,   0,  -9,  -9,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
};

// The passed-pawn bonus comes on top of these values. The -9 on d2 and e2 is the same in the four
// pawn tables, so a central pawn at home is marked down at every stage.
const PieceSquareTable pawnTable3 = {
     99,  99,  99,  99,  99,  99,  99,  99,
     32,  34,  37,  39,  39,  37,  34,  32,
     20,  22,  25,  30,  30,  25,  22,  20,
     12,  15,  21,  24,  24,  21,  15,  12,
      6,   8,  17,  20,  20,  17,   8,   6,
      2,   3,   1,   4,   4,   1,   3,   2,
      0,   0,   0,  -9,  -9,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
};

// A white passed pawn on a7 gets 42 here and 8 * 6 = 48 from computePawnScore, 90 points beyond
// its base value of 100.
const PieceSquareTable pawnTable4 = {
     99,  99,  99,  99,  99,  99,  99,  99,
     42,  46,  50,  54,  54,  50,  46,  42,
     30,  34,  38,  42,  42,  38,  34,  30,
     18,  20,  24,  26,  26,  24,  20,  18,
      7,   9,  12,  15,  15,  12,   9,   7,
      1,   3,   1,   4,   4,   1,   3,   1,
      0,   0,   0,  -9,  -9,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
};

// Going from b1 to c3 gains 28 points here, from -18 to 10.
const PieceSquareTable knightTable1 = {
    -14, -11,  -6,  -4,  -4,  -6, -11, -14,
     -9,  -5,   0,   1,   1,   0,  -5,  -9,
     -4,   3,   8,   9,   9,   8,   3,  -4,
     -5,   5,   9,  13,  13,   9,   5,  -5,
     -6,   2,   9,  12,  12,   9,   2,  -6,
     -4,   1,  10,   9,   9,  10,   1,  -4,
    -10,  -6,  -1,   2,   2,  -1,  -6, -10,
    -20, -18, -12, -10, -10, -12, -18, -20,
};

// Differs from knightTable1 only on the first and third ranks. Going from b1 to c3 now gains 19
// points, from -12 to 7.
const PieceSquareTable knightTable2 = {
    -14, -11,  -6,  -4,  -4,  -6, -11, -14,
     -9,  -5,   0,   1,   1,   0,  -5,  -9,
     -4,   3,   8,   9,   9,   8,   3,  -4,
     -5,   5,   9,  13,  13,   9,   5,  -5,
     -6,   2,   9,  12,  12,   9,   2,  -6,
     -7,   0,   7,   9,   9,   7,   0,  -7,
    -10,  -6,  -1,   2,   2,  -1,  -6, -10,
    -15, -12,  -8,  -6,  -6,  -8, -12, -15,
};

// The low first rank and the 10s on b2 and g2 reward early development: f1 to g2 gains 24 points.
const PieceSquareTable bishopTable1 = {
      0,   5,   5,   5,   5,   5,   5,   0,
      0,   2,   2,   2,   2,   2,   2,   0,
      2,   4,   7,   7,   7,   7,   4,   2,
      2,   6,   7,   8,   8,   7,   6,   2,
      0,   3,   8,   8,   8,   8,   3,   0,
      1,   3,   5,   4,   4,   5,   3,   1,
      2,  10,   3,   3,   3,   3,  10,   2,
    -15, -13, -14,  -9,  -9, -14, -13, -15,
};

// The same step from f1 to g2 gains only 9 points here, from -4 to 5.
const PieceSquareTable bishopTable2 = {
     -2,   4,   5,   5,   5,   5,   4,  -2,
      0,   2,   2,   2,   2,   2,   2,   0,
      2,   4,   7,   7,   7,   7,   4,   2,
      2,   5,   7,   8,   8,   7,   5,   2,
      1,   3,   5,   8,   8,   5,   3,   1,
      1,   3,   5,   5,   5,   5,   3,   1,
      2,   5,   3,   3,   3,   3,   5,   2,
     -5,  -4,  -4,  -2,  -2,  -4,  -4,  -5,
};

// Holds the placement value alone; rookFiles adds the bonus for half-open and open files
// separately, so it must not be built into these numbers.
const PieceSquareTable rookTable1 = {
      2,   4,   5,   6,   6,   5,   4,   2,
      7,   9,  11,  12,  12,  11,   9,   7,
     -1,   0,   4,   5,   5,   4,   0,  -1,
     -3,  -2,   3,   4,   4,   3,  -2,  -3,
     -4,  -3,   2,   3,   3,   2,  -3,  -4,
     -4,  -3,   2,   3,   3,   2,  -3,  -4,
     -6,  -2,   2,   3,   3,   2,  -2,  -6,
    -10,  -9,   0,   1,   1,   0,  -9, -10,
};

// Only the first rank differs from rookTable1: the corner costs 8 instead of 10, and b1 and g1
// cost 6 instead of 9.
const PieceSquareTable rookTable2 = {
      2,   4,   5,   6,   6,   5,   4,   2,
      7,   9,  11,  12,  12,  11,   9,   7,
     -1,   0,   4,   5,   5,   4,   0,  -1,
     -3,  -2,   3,   4,   4,   3,  -2,  -3,
     -4,  -3,   2,   3,   3,   2,  -3,  -4,
     -4,  -3,   2,   3,   3,   2,  -3,  -4,
     -6,  -2,   2,   3,   3,   2,  -2,  -6,
     -8,  -6,   0,   1,   1,   0,  -6,  -8,
};

// The home square is the best in the table, so an early queen move costs points. Both d1 and e1
// need the 9, because Black's queen on d8 (3) reads entry 60, which is e1.
const PieceSquareTable queenTable1 = {
     -1,   0,   1,   2,   2,   1,   0,  -1,
      2,   4,   3,   3,   3,   3,   4,   2,
      1,   2,   2,   2,   2,   2,   2,   1,
      0,   1,   1,   1,   1,   1,   1,   0,
      0,   1,   1,   1,   1,   1,   1,   0,
     -1,   2,   1,   1,   1,   1,   2,  -1,
     -2,  -2,   0,   3,   3,   0,  -2,  -2,
     -4,  -3,   0,   9,   9,   0,  -3,  -4,
};

// The home square drops to 1 and the seventh rank becomes the best, with up to 9.
const PieceSquareTable queenTable2 = {
     -1,   2,   3,   4,   4,   3,   2,  -1,
      6,   7,   8,   9,   9,   8,   7,   6,
      3,   4,   5,   6,   6,   5,   4,   3,
      1,   2,   4,   7,   7,   4,   2,   1,
      0,   1,   3,   5,   5,   3,   1,   0,
     -1,   0,   1,   3,   3,   1,   0,  -1,
     -2,  -2,   0,   0,   0,   0,  -2,  -2,
     -4,  -3,   0,   1,   1,   0,  -3,  -4,
};

// clang-format on

const std::int16_t* pstByMaterial[PieceSquareKindCount][MaterialIndexCount];

namespace {

// Where the bands of material begin, counted from the top.
constexpr int OpeningMaterial = 71;     // the first table of every kind from here up
constexpr int PawnMiddleMaterial = 63;  // pawn table 2 for 63..70
constexpr int KingMiddleMaterial = 47;  // king table 2 for 47..70
// The bands of kings and pawns do not change together: at 63 to 70 both use table 2, at 47 to 62
// the king keeps table 2 while pawns use table 3, and from 46 down both have the same table
// number.
constexpr int EndgameMaterial = 15;     // king and pawn tables 3 from here, tables 4 below

// The tests run from the highest bound down and the first that holds decides, so the bounds must
// stay in falling order. Material 50 fails 71, passes 47 and gets kingTable2.
const std::int16_t* kingTableFor(int material) {
    if (material >= OpeningMaterial) return kingTable1;
    if (material >= KingMiddleMaterial) return kingTable2;
    if (material >= EndgameMaterial) return kingTable3;
    return kingTable4;
}

// Material 50 gets pawnTable3 here, since it is below 63.
const std::int16_t* pawnTableFor(int material) {
    if (material >= OpeningMaterial) return pawnTable1;
    if (material >= PawnMiddleMaterial) return pawnTable2;
    if (material >= EndgameMaterial) return pawnTable3;
    return pawnTable4;
}

}  // namespace

// Must run before initPieceSumTerms and the first evaluate: until then the selectors are null
// pointers, and both read through them.
void initPieceSquareSelectors() {
    for (int material = 0; material < MaterialIndexCount; ++material) {
        // The four piece kinds have just two tables. initPieceSumTerms samples them at
        // PieceTableBandMaterial and at 0, and evaluate picks the band by the same comparison, so
        // another bound or a third table needs changes there too.
        const bool opening = material >= PieceTableBandMaterial;
        pstByMaterial[KingKind][material] = kingTableFor(material);
        pstByMaterial[PawnKind][material] = pawnTableFor(material);
        pstByMaterial[KnightKind][material] = opening ? knightTable1 : knightTable2;
        pstByMaterial[BishopKind][material] = opening ? bishopTable1 : bishopTable2;
        pstByMaterial[RookKind][material] = opening ? rookTable1 : rookTable2;
        pstByMaterial[QueenKind][material] = opening ? queenTable1 : queenTable2;
    }
}

namespace {

// A king on a castling marker is scored as if it already stood on its castling square. The
// tables are constant-initialised, so this runs on complete tables before any other start-up
// code can read them.
struct MarkerEntries {
    MarkerEntries() {
        // The arrays decay to pointers in this list, so the loop writes into the tables themselves
        // and not into copies.
        for (std::int16_t* table : {kingTable1, kingTable2, kingTable3, kingTable4}) {
            // In kingTable1 the long markers take -4 from c1 and c8, and the short ones 12 from g1
            // and g8. Copying keeps the markers in step when a table is retuned.
            table[MarkerWhiteLong] = table[C1];
            table[MarkerWhiteShort] = table[G1];
            table[MarkerBlackLong] = table[C8];
            table[MarkerBlackShort] = table[G8];
        }
    }
} markerEntries;

}  // namespace
