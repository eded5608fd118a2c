// The transposition table: search results by position and side to move.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/position.h"
#include "board/types.h"
#include "board/zobrist.h"
#include "search/scores.h"

// Half of the table per side to move; a position's bucket within its half is the low bits of
// its key, 20 of them in the default table (2^20 buckets a side, 64 MB), so those bits need not
// be stored. Other sizes are set with resizeTranspositionTable.
inline constexpr std::uint32_t HashBucketsPerSide = 1u << 20;
inline constexpr std::uint32_t HashBucketCount = 2 * HashBucketsPerSide;

// Bound of a stored score, as held in bits 7..8 of an entry's data word.
inline constexpr std::uint32_t BoundExact = 0x000;
inline constexpr std::uint32_t BoundLower = 0x080;  // the score is a lower bound
inline constexpr std::uint32_t BoundUpper = 0x100;  // the score is an upper bound
inline constexpr std::uint32_t BoundMask = 0x180;
// The depth field, bits 0..6 of the data word.
inline constexpr std::uint32_t DepthMask = 0x07F;

// Stand in an entry's move for a node without legal moves; kind 3 is never a real move.
inline constexpr Move MatedMarker = 0x3000;      // in check: the score is a mate score
inline constexpr Move StalemateMarker = 0x3041;  // not in check: the score is 0

// Stored scores carry this bias so that the lowest score the search produces stores as 0.
inline constexpr int HashScoreBias = 8190;

// keyMove:  bits 16..31 of the key (only 20..31 are compared), bits 0..15 the move or a marker.
// keyHigh:  bits 32..63 of the key.
// data:     bits 0..6 depth, 7..8 bound, 9..17 generation, 18..31 score + HashScoreBias.
struct HashEntry {
    std::uint32_t keyMove;
    std::uint32_t keyHigh;
    std::uint32_t data;
};

// Slot A keeps the deeper (and at equal depth the exact) result, slot B whatever A refuses.
// The bucket is padded to 32 bytes and the table aligned to a cache line, so that a probe
// reads one line: two of every eight 24-byte buckets used to straddle two.
struct alignas(32) HashBucket {
    HashEntry slotA;
    HashEntry slotB;
    std::uint32_t unused[2];
};

// Buckets [0, bucketsPerSide) hold positions with Black to move, the rest White to move.
struct TranspositionTable {
    HashBucket* buckets;           // 2 * bucketsPerSide of them, aligned to a page at least
    std::uint32_t bucketsPerSide;  // a power of two
    // The bits of an entry's keyMove compared with the key: of the stored bits 16..31, those
    // the bucket's index does not already imply. Bits 20..31 in the default table; a smaller
    // table compares from bit 16 up, so its keys differ from each other in 48 bits at least.
    std::uint32_t keyMask;
};

static_assert(sizeof(HashEntry) == 12);
static_assert(sizeof(HashBucket) == 32);

// Sizes in megabytes (2^20 bytes). Powers of two, so that a bucket's index stays a mask of the
// key; a size in between is rounded down, so the table never takes more than it was given.
inline constexpr std::size_t DefaultTableMegabytes = 64;
inline constexpr std::size_t MinTableMegabytes = 1;
inline constexpr std::size_t MaxTableMegabytes = 65536;
static_assert(DefaultTableMegabytes << 20 == sizeof(HashBucket) * HashBucketCount);

// Of the default size and zero at program start; resized only while no search runs.
extern TranspositionTable transpositionTable;

// The size a request of this many megabytes gets: the largest power of two not above it,
// within MinTableMegabytes and MaxTableMegabytes.
std::size_t tableMegabytesFor(std::size_t requested);

// Gives the table the size tableMegabytesFor(megabytes), empty, and returns the megabytes it
// now has: less than asked when the system could not give that much (the table then has the
// largest size it could get, halving down). Every page of the new table is in memory when it
// returns. Only while no search runs, like the clearing.
std::size_t resizeTranspositionTable(std::size_t megabytes);

// The table's size in megabytes.
std::size_t transpositionTableMegabytes();

// Written into every stored entry; setup sets it to 1, book entries carry 0.
extern std::uint16_t ttGeneration;

// What a probe tells the node: whether it ends at once with `score`, and the move to try first.
struct ProbeResult {
    bool endsNode;
    std::int16_t score;
    Move hashMove;  // NoMove when the table does not hold the position
};

// Empties every slot of both halves.
void clearTranspositionTable();

// UCI's hashfull: the per mille of the table's first HashfullSample entries (the two slots of
// its first buckets) that the running search has written. A sample, as a GUI's gauge needs no
// more; it is compared with a copy taken at the search's start, since the generation, the
// same for a whole game, cannot tell this search's entries from an earlier one's. An entry
// rewritten with exactly what it held is missed, which is rare and costs the gauge nothing.
inline constexpr int HashfullSample = 1000;
void ttMarkSearchStart();
int ttHashfull();

// The bucket of a position with this key and side to move.
inline HashBucket& ttBucketOf(HashKey key, int side) {
    const std::uint32_t perSide = transpositionTable.bucketsPerSide;
    return transpositionTable.buckets[std::uint32_t(key & (perSide - 1)) + perSide * std::uint32_t(side)];
}

// The bucket of the current position (hashKey and sideToMove).
HashBucket& ttBucket();

// Whether the entry holds the position with this key (bits 20..63 compared in the default
// table).
inline bool entryMatches(const HashEntry& entry, HashKey key) {
    const std::uint32_t mask = transpositionTable.keyMask;
    return (entry.keyMove & mask) == (std::uint32_t(key) & mask) && entry.keyHigh == std::uint32_t(key >> 32);
}

// Slot A, then slot B of the current position's bucket; null when neither holds it.
// Counts nothing: for readers outside the search's own probe.
HashEntry* ttLookup();

inline Move entryMove(const HashEntry& entry) { return Move(entry.keyMove & 0xFFFF); }
inline int entryDepth(const HashEntry& entry) { return int(entry.data & DepthMask); }
inline std::uint32_t entryBound(const HashEntry& entry) { return entry.data & BoundMask; }
inline int entryGeneration(const HashEntry& entry) { return int((entry.data >> 9) & 0x1FF); }
inline std::int16_t entryScore(const HashEntry& entry) {
    return std::int16_t(int(entry.data >> 18) - HashScoreBias);
}
// An entry of the opening book (generation 0, with depth 0, an exact bound and the lowest
// score): a move to play before a search, and for a search a move to try first, never a score
// or a bound.
inline bool isBookEntry(const HashEntry& entry) { return entryGeneration(entry) == 0; }
// The entry keeps its move, bound, generation and score but loses its depth: no probe cuts on
// it any more, and any new result of the position may replace it.
inline void clearEntryDepth(HashEntry& entry) { entry.data &= ~DepthMask; }

// A mate score counts the plies from the root of the search that found it, which means
// nothing to a later visit by a path of another length or from another root. The table holds
// it counted from the node itself (distance plies below the root), and each probe counts it
// from its own root again.
inline std::int16_t scoreToTable(std::int16_t score, int distance) {
    if (isWinningMate(score)) return std::int16_t(score + distance);
    if (isLosingMate(score)) return std::int16_t(score - distance);
    return score;
}
inline std::int16_t scoreFromTable(std::int16_t stored, int distance) {
    if (isWinningMate(stored)) return std::int16_t(stored - distance);
    if (isLosingMate(stored)) return std::int16_t(stored + distance);
    return stored;
}

// Looks the current position up for a node of this depth, `distance` plies below the root:
// counts the probe, a hit, a cut or a narrowed window in searchCounters, and narrows alpha or
// beta in place. A book entry gives only its move.
ProbeResult ttProbe(std::int16_t depth, std::int16_t& alpha, std::int16_t& beta, int distance = 0);

// Stores the result of a node `distance` plies below the root for the current position under
// the replacement rule.
void ttStore(std::uint8_t depth, std::uint32_t bound, std::int16_t score, Move move,
             int distance = 0);

// Starts loading the bucket that the position after `move` will most likely probe, so that
// the load runs while makeMove works. Called before makeMove: the key is foreseen from the man
// moving and the man taken, which is the exact key for all but castlings, promotions, en-passant
// captures, double steps and moves that end a castling right; for those the wrong bucket is
// loaded, which costs nothing but the load.
inline void ttPrefetchAfter(Move move) {
    const int from = moveFrom(move);
    const int to = moveTo(move);
    const PieceCode board = position.board[from];
    const PieceCode man = board != Empty ? board : PieceCode(BlackKing - sideToMove);
    HashKey key = position.hashKey ^ zobristKeys[man][from] ^ zobristKeys[man][to];
    if (const PieceCode taken = position.board[to]) key ^= zobristKeys[taken][to];
    if (const int ep = position.epSquare) key ^= zobristKeys[Empty][ep & 63];
    const HashBucket& bucket = ttBucketOf(key, sideToMove ^ 1);
    // GCC 12 drops __builtin_prefetch once this is inlined into the search; the instruction
    // itself is kept.
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(bucket));
#else
    __builtin_prefetch(&bucket);
#endif
}
