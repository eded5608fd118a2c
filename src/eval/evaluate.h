// The static evaluation and its cache of pawn-structure scores.
#pragma once

#include <cstdint>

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
// pawnHashTable.
std::int16_t evaluate();
