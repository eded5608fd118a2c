// The static evaluation and its cache of pawn-structure scores.
#pragma once

#include <cstdint>

#include "board/types.h"

// One 64-bit word per entry: bits 18..63 of the pawnKey stored, and in bits 0..17 the pawn
// score plus PawnScoreBias. The low 18 bits of the key pick the entry, so key and index
// together account for the whole key.
inline constexpr int PawnHashEntryCount = 1 << 18;
inline constexpr std::uint64_t PawnHashIndexMask = PawnHashEntryCount - 1;
inline constexpr std::uint64_t PawnHashKeyMask = ~std::uint64_t(0x3FFFF);
inline constexpr std::uint64_t PawnScoreFieldMask = 0x3FFFF;
inline constexpr int PawnScoreBias = 8190;
// A score field no real pawn score produces (it would decode to 8191).
inline constexpr std::uint64_t PawnHashEmpty = 16381;

struct PawnHashTable {
    std::uint64_t entries[PawnHashEntryCount];
};

// Emptied at program start and never again by the engine: an entry depends only on the pawns
// and the en-passant square, so it stays valid across searches, games and new positions.
extern PawnHashTable pawnHashTable;

// Marks every entry empty.
void clearPawnHashTable();

// Scores the live position in centipawns from the view of sideToMove. Writes nothing but
// pawnHashTable, and pieceSums when they belong to another placement.
std::int16_t evaluate();

// The evaluation of the live position term by term, in centipawns from White's view, as
// evaluate adds them up: for the developer's "eval" command, never in the search.
struct EvalTerms {
    bool bareKings = false;  // too little left to mate: every term 0, the score a draw
    int kings = 0;           // the kings' squares
    int shelter = 0;         // pawn shelters of castled kings
    int pawns = 0;           // pawns: material, squares and structure
    int pieces = 0;          // the other men: material and squares
    int bishopPair = 0;
    int rookFiles = 0;       // rooks on open and half-open files
    int total() const { return kings + shelter + pawns + pieces + bishopPair + rookFiles; }
};
EvalTerms evaluationTerms();

// The material and piece-square terms of all knights, bishops, rooks and queens, White's men
// counted up and Black's down, once with the tables 1 of those kinds (band 0, from
// PieceTableBandMaterial up) and once with the tables 2 (band 1), so that evaluate need not
// visit the men. They belong to the placement whose hashKey is `key`: makeMove and unmakeMove
// move them along while that is the live position's key, and evaluate counts them afresh when
// it is not (after a setup, or anything else that places men without a move).
struct PieceSums {
    HashKey key;
    std::int32_t band[2];
};
extern PieceSums pieceSums;

// What one man adds to each band's sum, by band, PieceCode and square; 0 for pawns, kings and
// empty squares, so that a move's change is read without asking what moved.
extern std::int16_t pieceSumTerm[2][13][64];

// Fills pieceSumTerm from the tables (initEngineTables runs it after the selectors).
void initPieceSumTerms();
