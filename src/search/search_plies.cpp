// Per-ply search records, killers, history and the search's control variables.
#include "search/search_plies.h"

#include <cstring>
#include <utility>

#include "board/position.h"

// Orders the moves of a search node and keeps what earlier cut-offs taught about them. Re-scoring
// lifts the hash move and killers in a ply's list, then each pickNextMove call swaps the best
// remaining entry to listCursor, which the caller must advance between calls. Cut-offs feed back
// through recordSearchCutoff into the ply's killers and the shared history table, which later
// nodes read when their keys are computed.
SearchPly searchPlies[SearchPlyCount];
SearchPly* plyCursor = searchPlies;
std::uint32_t historyTable[2][4096];
SearchCounters searchCounters;

namespace {
// Added to every history key so that the ordering score, at least -32768, keeps it positive.
constexpr std::uint32_t OrderKeyOffset = 33000;

// The low 12 bits give 0 to 4095, so moves that differ only in the higher bits share one counter.
constexpr std::uint32_t historyIndex(Move move) { return move & 0xFFF; }

constexpr bool isQuietOrCastling(Move move) {
    const int kind = moveKind(move);
    return kind == Quiet || kind >= CastleBlackShort;
}
}  // namespace

void clearHistoryTable() { std::memset(historyTable, 0, sizeof historyTable); }

void clearSearchCounters() { searchCounters = SearchCounters{}; }

void clearKillers() {
    for (SearchPly& ply : searchPlies) {
        ply.killer1 = NoMove;
        ply.killer2 = NoMove;
    }
}

// The hash move is tested first, so one that is also a killer keeps the higher score.
void rescoreSearchList(SearchPly& ply, Move hashMove) {
    for (ScoredMove* entry = ply.listStart; entry != ply.listEnd; ++entry) {
        if (entry->move == hashMove)
            entry->score = HashMoveScore;
        else if (entry->move == ply.killer1)
            entry->score = SearchKiller1Score;
        else if (entry->move == ply.killer2)
            entry->score = SearchKiller2Score;
    }
}

void rescoreQuiescenceList(SearchPly& ply, Move hashMove) {
    for (ScoredMove* entry = ply.listStart; entry != ply.listEnd; ++entry) {
        if (entry->move == hashMove)
            entry->score = HashMoveScore;
        else if (entry->move == ply.killer1)
            entry->score = std::int16_t(entry->score + QuiescenceKiller1Bonus);
        else if (entry->move == ply.killer2)
            entry->score = std::int16_t(entry->score + QuiescenceKiller2Bonus);
    }
}

// Needs at least one entry left, since the one at the cursor is read unconditionally.
void pickByScore(SearchPly& ply) {
    // The best score lives in a register; a later entry must beat it strictly, so the first of
    // equal scores wins.
    ScoredMove* best = ply.listCursor;
    std::int16_t bestScore = best->score;
    for (ScoredMove* entry = best + 1; entry < ply.listEnd; ++entry)
        if (entry->score > bestScore) {
            best = entry;
            bestScore = entry->score;
        }
    std::swap(*best, *ply.listCursor);
}

void computeOrderKeys(SearchPly& ply) {
    const std::uint32_t* const history = historyTable[sideToMove];
    // A negative score wraps when made unsigned, but the sum wraps back: history 16 and score
    // -10050 give 16 + 33000 - 10050 = 22966.
    for (ScoredMove* entry = ply.listCursor; entry < ply.listEnd; ++entry)
        ply.orderKeys[entry - ply.listStart] =
            history[historyIndex(entry->move)] + OrderKeyOffset + std::uint32_t(entry->score);
}

void pickByKey(SearchPly& ply) {
    std::uint32_t* const keys = ply.orderKeys;
    const std::ptrdiff_t cursor = ply.listCursor - ply.listStart;
    const std::ptrdiff_t end = ply.listEnd - ply.listStart;
    std::ptrdiff_t best = cursor;
    std::uint32_t bestKey = keys[cursor];
    for (std::ptrdiff_t i = cursor + 1; i < end; ++i)
        if (keys[i] > bestKey) {
            best = i;
            bestKey = keys[i];
        }
    std::swap(ply.listStart[best], ply.listStart[cursor]);
    // Keys move with their entries, because they are computed once per node and later picks still
    // match them by index.
    std::swap(keys[best], keys[cursor]);
}

void pickNextMove(SearchPly& ply, bool& historyOrder) {
    if (!historyOrder) {
        pickByScore(ply);
        // The highest remaining score being below the threshold means all the others are too, so
        // phase 1 has nothing left to find.
        if (ply.listCursor->score >= PhaseTwoThreshold) return;
        historyOrder = true;
        computeOrderKeys(ply);
    }
    pickByKey(ply);
}

void updateKillers(SearchPly& ply, Move move) {
    // Returning here keeps the two killers different; otherwise a repeated move would fill both
    // slots and push out the older one.
    if (move == ply.killer1) return;
    ply.killer2 = ply.killer1;
    ply.killer1 = move;
}

void recordSearchCutoff(SearchPly& ply, Move move, std::uint32_t depth) {
    if (isQuietOrCastling(move)) updateKillers(ply, move);
    historyTable[sideToMove][historyIndex(move)] += depth * depth;
}
