// The static evaluation: material, piece-square tables, king shelter, pawn structure,
// bishop pair and rooks on open files, summed from White's view.
#include "eval/evaluate.h"

#include <cassert>

#include "board/attack_tables.h"
#include "board/position.h"
#include "eval/piece_square.h"

PawnHashTable pawnHashTable;
PieceSums pieceSums;
std::int16_t pieceSumTerm[2][13][64];

namespace {

constexpr int PawnValue = 100;
constexpr int KnightValue = 310;
constexpr int BishopValue = 315;
constexpr int RookValue = 500;
constexpr int QueenValue = 940;

// Below this much material and without pawns neither side can mate: at most one minor piece.
constexpr int BareKingsMaterial = 4;
// The shelter counts only while enough material is left for an attack on the king.
constexpr int ShelterMaterial = 36;
constexpr int ShelterPawnBonus = 5;
constexpr int ShelterCornerBonus = 2;

constexpr int IsolatedPawnPenalty = 20;
constexpr int DoubledPawnPenalty = 8;
constexpr int PassedPawnRankBonus = 8;
constexpr int BishopPairBonus = 25;
constexpr int HalfOpenFileBonus = 8;  // no own pawn on the rook's file; again if no pawn at all

constexpr Bitboard squareSet(std::initializer_list<int> squares) {
    Bitboard set = 0;
    for (int s : squares) set |= bitOf(s);
    return set;
}

constexpr Bitboard LightSquares = [] {
    Bitboard set = 0;
    for (int s = 0; s < SquareCount; ++s)
        if ((rowOf(s) + fileOf(s)) % 2 == 0) set |= bitOf(s);
    return set;
}();

// One wing of one king: the back-rank corner the king must reach (its square mask, so a
// castling marker counts by the three squares it stands for), the three pawns in front of the
// corner, and the two of them nearest the edge.
struct ShelterWing {
    Colour colour;
    Bitboard corner;
    Square shield[3];
    Square edgeShield[2];
};

constexpr ShelterWing WhiteShortWing{White, squareSet({F1, G1, H1}), {53, 54, 55}, {54, 55}};
constexpr ShelterWing WhiteLongWing{White, squareSet({A1, B1, C1}), {48, 49, 50}, {48, 49}};
constexpr ShelterWing BlackShortWing{Black, squareSet({F8, G8, H8}), {13, 14, 15}, {14, 15}};
constexpr ShelterWing BlackLongWing{Black, squareSet({A8, B8, C8}), {8, 9, 10}, {8, 9}};

// A rook still in the corner means the king has not castled behind the pawns yet. The wing is
// a template argument so that each of the four calls folds its squares and masks into code.
template <const ShelterWing& wing>
int shelter() {
    const PieceCode pawn = wing.colour == White ? WhitePawn : BlackPawn;
    const PieceCode rook = wing.colour == White ? WhiteRook : BlackRook;
    if (!(squareMask[position.kingSquare[wing.colour]] & wing.corner)) return 0;
    if (position.pieceSet[rook] & wing.corner) return 0;
    int bonus = 0;
    for (Square s : wing.shield)
        if (position.board[s] == pawn) bonus += ShelterPawnBonus;
    if (position.board[wing.edgeShield[0]] == pawn || position.board[wing.edgeShield[1]] == pawn)
        bonus += ShelterCornerBonus;
    return bonus;
}

std::int16_t computePawnScore(const std::int16_t* table) {
    int score = 0;
    for (Bitboard set = whitePawns; set; set &= set - 1) {
        const Square s = firstSquare(set);
        score += PawnValue + table[s];
        if (!(whitePawns & adjacentFiles[s])) score -= IsolatedPawnPenalty;
        if (whitePawns & sameFile[s]) score -= DoubledPawnPenalty;
        if (!(whitePawns & frontSpanWhite[s]) && !(blackPawns & passedMaskWhite[s]))
            score += PassedPawnRankBonus * (7 - rowOf(s));
    }
    for (Bitboard set = blackPawns; set; set &= set - 1) {
        const Square s = firstSquare(set);
        score -= PawnValue + table[63 - s];
        if (!(blackPawns & adjacentFiles[s])) score += IsolatedPawnPenalty;
        if (blackPawns & sameFile[s]) score += DoubledPawnPenalty;
        if (!(blackPawns & frontSpanBlack[s]) && !(whitePawns & passedMaskBlack[s]))
            score -= PassedPawnRankBonus * rowOf(s);
    }
    return std::int16_t(score);
}

// The entry keeps whatever structure was stored last under its index; a score computed with
// one pawn table stays in use after the material has moved into another table's band.
std::int16_t pawnScore(const std::int16_t* table) {
    const HashKey key = position.pawnKey;
    std::uint64_t& entry = pawnHashTable.entries[key & PawnHashIndexMask];
    if (((entry ^ key) & PawnHashKeyMask) == 0 && (entry & PawnScoreFieldMask) != PawnHashEmpty)
        return std::int16_t(std::uint16_t(entry) - PawnScoreBias);
    const std::int16_t score = computePawnScore(table);
    entry = (key & PawnHashKeyMask) | (std::uint64_t(score + PawnScoreBias) & PawnScoreFieldMask);
    return score;
}

// The terms of one set of men in one band.
int setSum(Bitboard set, int band, PieceCode code) {
    int sum = 0;
    for (; set; set &= set - 1) sum += pieceSumTerm[band][code][firstSquare(set)];
    return sum;
}

// Counts both bands' sums of the live placement and ties them to its key.
void recountPieceSums() {
    for (int band = 0; band < 2; ++band) {
        int sum = 0;
        for (PieceCode code = WhiteKnight; code <= BlackQueen; ++code)
            sum += setSum(position.pieceSet[code], band, code);
        pieceSums.band[band] = sum;
    }
    pieceSums.key = position.hashKey;
}

int rookFiles(Bitboard rooks, Bitboard ownPawns, Bitboard otherPawns) {
    int bonus = 0;
    for (; rooks; rooks &= rooks - 1) {
        const Bitboard file = sameFile[firstSquare(rooks)];
        if (ownPawns & file) continue;
        bonus += HalfOpenFileBonus;
        if (!(otherPawns & file)) bonus += HalfOpenFileBonus;
    }
    return bonus;
}

bool hasBishopPair(Bitboard bishops) {
    return (bishops & LightSquares) && (bishops & ~LightSquares);
}

// Runs during static initialisation, before the program's entry.
struct EmptyPawnHash {
    EmptyPawnHash() { clearPawnHashTable(); }
} emptyPawnHash;

#ifndef NDEBUG
// The sums kept by make and unmake agree with a fresh count.
bool sumsMatchPlacement() {
    const PieceSums kept = pieceSums;
    recountPieceSums();
    const bool same = kept.band[0] == pieceSums.band[0] && kept.band[1] == pieceSums.band[1];
    pieceSums = kept;
    return same;
}
#endif

}  // namespace

// White men read their own square, black men the square reflected through the centre.
void initPieceSumTerms() {
    constexpr int values[PieceSquareKindCount] = {0, 0, KnightValue, BishopValue, RookValue, QueenValue};
    for (int band = 0; band < 2; ++band) {
        const int material = band == 0 ? PieceTableBandMaterial : 0;
        for (PieceCode code = 0; code <= BlackKing; ++code) {
            const PieceSquareKind kind = pieceSquareKindOf(code);
            const bool counted = code >= WhiteKnight && code <= BlackQueen;
            for (int s = 0; s < SquareCount; ++s) {
                int term = 0;
                if (counted && colourOf(code) == White)
                    term = values[kind] + pstByMaterial[kind][material][s];
                else if (counted)
                    term = -(values[kind] + pstByMaterial[kind][material][63 - s]);
                pieceSumTerm[band][code][s] = std::int16_t(term);
            }
        }
    }
}

void clearPawnHashTable() {
    for (std::uint64_t& entry : pawnHashTable.entries) entry = PawnHashEmpty;
}

// The sum is kept in an int and cut to 16 bits at the end; every term is an addition, so the
// result equals that of a 16-bit accumulator.
std::int16_t evaluate() {
    const int material = position.material;
    if (material < BareKingsMaterial && !(whitePawns | blackPawns)) return 0;

    assert(whiteKingSquare < KingTableCount && blackKingSquare < KingTableCount);
    const std::int16_t* const kingTable = pstByMaterial[KingKind][material];
    int score = kingTable[whiteKingSquare] - kingTable[blackKingSquare];

    if (material >= ShelterMaterial) {
        score += shelter<WhiteShortWing>() + shelter<WhiteLongWing>();
        score -= shelter<BlackShortWing>() + shelter<BlackLongWing>();
    }

    score += pawnScore(pstByMaterial[PawnKind][material]);

    // Material and squares of the pieces from the running sums, the bishop pair and the rook
    // files from the sets.
    if (pieceSums.key != position.hashKey) recountPieceSums();
    assert(sumsMatchPlacement());
    score += pieceSums.band[material >= PieceTableBandMaterial ? 0 : 1];
    if (hasBishopPair(whiteBishops)) score += BishopPairBonus;
    if (hasBishopPair(blackBishops)) score -= BishopPairBonus;
    score += rookFiles(whiteRooks, whitePawns, blackPawns);
    score -= rookFiles(blackRooks, blackPawns, whitePawns);

    const std::int16_t fromWhite = std::int16_t(score);
    return sideToMove == White ? fromWhite : std::int16_t(-fromWhite);
}

EvalTerms evaluationTerms() {
    EvalTerms terms;
    const int material = position.material;
    if (material < BareKingsMaterial && !(whitePawns | blackPawns)) {
        terms.bareKings = true;
        return terms;
    }
    const std::int16_t* const kingTable = pstByMaterial[KingKind][material];
    terms.kings = kingTable[whiteKingSquare] - kingTable[blackKingSquare];
    if (material >= ShelterMaterial) {
        terms.shelter = shelter<WhiteShortWing>() + shelter<WhiteLongWing>() - shelter<BlackShortWing>() -
                        shelter<BlackLongWing>();
    }
    terms.pawns = pawnScore(pstByMaterial[PawnKind][material]);
    if (pieceSums.key != position.hashKey) recountPieceSums();
    terms.pieces = pieceSums.band[material >= PieceTableBandMaterial ? 0 : 1];
    terms.bishopPair = (hasBishopPair(whiteBishops) ? BishopPairBonus : 0) - (hasBishopPair(blackBishops) ? BishopPairBonus : 0);
    terms.rookFiles = rookFiles(whiteRooks, whitePawns, blackPawns) - rookFiles(blackRooks, blackPawns, whitePawns);
    return terms;
}
