// Piece-square tables and their selection by the material left on the board.
#pragma once

#include <cstdint>

#include "board/types.h"

// Values by Square, a8 first, from White's side of the board. The king tables carry four
// entries more, read while a king stands on a castling marker 64..67.
inline constexpr int KingTableCount = 68;
using PieceSquareTable = std::int16_t[SquareCount];
using KingSquareTable = std::int16_t[KingTableCount];

// The kinds of man that have tables of their own; both colours of a kind share them.
enum PieceSquareKind : std::uint8_t {
    KingKind = 0,
    PawnKind = 1,
    KnightKind = 2,
    BishopKind = 3,
    RookKind = 4,
    QueenKind = 5,
};
inline constexpr int PieceSquareKindCount = 6;

// No entry of any table is larger than this either way (the exchange score relies on it).
inline constexpr int PieceSquareLimit = 99;

// The knight, bishop, rook and queen tables 1 serve from this much material up, tables 2 below.
inline constexpr int PieceTableBandMaterial = 71;

// Indexed by any value of Position::material (unsigned 8-bit); every value above 70, beyond
// the 78 of a full board too, selects the first table of each kind.
inline constexpr int MaterialIndexCount = 256;

// The kind of a PieceCode 1..12: P p -> pawn, N n -> knight, ..., K k -> king.
constexpr PieceSquareKind pieceSquareKindOf(PieceCode code) {
    return code >= WhiteKing ? KingKind : PieceSquareKind((code + 1) >> 1);
}

// Entries 64..67 of the king tables are filled at program start (evaluate.cpp) from the
// castling destinations c1, g1, c8 and g8.
extern KingSquareTable kingTable1;  // material 71 and more
extern KingSquareTable kingTable2;  // 47..70
extern KingSquareTable kingTable3;  // 15..46
extern KingSquareTable kingTable4;  // 0..14
extern const PieceSquareTable pawnTable1;  // 71 and more
extern const PieceSquareTable pawnTable2;  // 63..70
extern const PieceSquareTable pawnTable3;  // 15..62
extern const PieceSquareTable pawnTable4;  // 0..14
extern const PieceSquareTable knightTable1;  // 71 and more
extern const PieceSquareTable knightTable2;  // 0..70
extern const PieceSquareTable bishopTable1;
extern const PieceSquareTable bishopTable2;
extern const PieceSquareTable rookTable1;
extern const PieceSquareTable rookTable2;
extern const PieceSquareTable queenTable1;
extern const PieceSquareTable queenTable2;

// pstByMaterial[kind][material] is the table of that kind for that much material.
extern const std::int16_t* pstByMaterial[PieceSquareKindCount][MaterialIndexCount];

// Fills the per-material table selectors (initEngineTables runs it).
void initPieceSquareSelectors();
