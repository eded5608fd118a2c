// Per-ply search records, killers, history and the search's control variables.
#pragma once

#include <cstdint>

#include "board/check.h"
#include "board/types.h"
#include "movegen/ply_record.h"

// The root, up to 62 alpha-beta plies and 9 quiescence plies at the deepest iteration: as
// many records as the move stack has room for.
inline constexpr int SearchPlyCount = PlyRecordCount;

// One record per distance from the root: the undo record that make and unmake use, then the
// search's own ordering state for the node.
struct SearchPly : PlyRecord {
    Move killer1;         // the most recent killer of this ply
    Move killer2;         // the one before it
    CheckInfo checkInfo;  // of the move that led here
    // History-order keys, indexed like the list (orderKeys[entry - listStart]).
    std::uint32_t orderKeys[MoveListCapacity];
};

// Per-search statistics, zeroed at the start of every search.
struct SearchCounters {
    // 64 bits: at a few million nodes a second, 32 would wrap within half an hour of analysis.
    std::uint64_t nodeCount;         // entries into the alpha-beta and root searches
    std::uint64_t qnodeCount;        // entries into the quiescence search
    std::uint32_t hashProbes;        // transposition-table probes
    std::uint32_t hashHits;          // probes that found the position
    std::uint32_t hashCuts;          // probes that ended their node
    std::uint32_t hashBoundUpdates;  // probes that narrowed alpha or beta
};

// Record 0 is the root's; plyCursor stands on it whenever no search runs.
extern SearchPly searchPlies[SearchPlyCount];
extern SearchPly* plyCursor;
// Cut-off counters by side to move and the move's from-to bits.
extern std::uint32_t historyTable[2][4096];
extern SearchCounters searchCounters;

// Scores the re-scoring gives in the alpha-beta and root searches (the killers' scores sit
// just above every generator score below PhaseTwoThreshold, so they are picked in phase 1).
inline constexpr std::int16_t HashMoveScore = 30000;
inline constexpr std::int16_t SearchKiller1Score = -9998;
inline constexpr std::int16_t SearchKiller2Score = -9999;
// What the quiescence search adds to its killers' capture scores.
inline constexpr std::int16_t QuiescenceKiller1Bonus = 1500;
inline constexpr std::int16_t QuiescenceKiller2Bonus = 1000;
// Below this score an entry is a quiet move or castling left to history order.
inline constexpr std::int16_t PhaseTwoThreshold = -10000;

void clearHistoryTable();
void clearSearchCounters();
// Every ply's killers gone, as in a fresh process.
void clearKillers();

// Re-scoring before the move loop. The alpha-beta and root searches call it only when the
// table gave a hash move; the quiescence search always.
void rescoreSearchList(SearchPly& ply, Move hashMove);
void rescoreQuiescenceList(SearchPly& ply, Move hashMove);

// Phase 1: swaps the first entry with the highest score, from the cursor on, to the cursor.
void pickByScore(SearchPly& ply);
// Phase 2: computes the history keys of the entries from the cursor on (computeOrderKeys,
// once per node) and swaps the first entry with the highest key to the cursor (pickByKey,
// once per move).
void computeOrderKeys(SearchPly& ply);
void pickByKey(SearchPly& ply);
// The alpha-beta and root order: phase 1 until it puts a quiet move or castling at the cursor,
// phase 2 from then on. historyOrder starts false for each node's loop and keeps the phase.
void pickNextMove(SearchPly& ply, bool& historyOrder);

// At a cut-off: the move becomes killer1 unless it already is.
void updateKillers(SearchPly& ply, Move move);
// The alpha-beta and root cut-off: killers for quiet moves and castlings only, and
// depth * depth on the move's history counter for the side to move.
void recordSearchCutoff(SearchPly& ply, Move move, std::uint32_t depth);
