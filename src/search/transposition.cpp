// The transposition table.
#include "search/transposition.h"

#include <bit>
#include <cstring>

#include "board/position.h"
#include "platform/fatal_error.h"
#include "platform/large_memory.h"
#include "search/search_plies.h"

namespace {

std::size_t bytesOf(std::size_t megabytes) { return megabytes << 20; }

// A table of this size, or of the largest smaller one the system gives; fresh blocks are zero.
TranspositionTable allocateTable(std::size_t megabytes) {
    for (; megabytes >= MinTableMegabytes; megabytes /= 2) {
        if (void* block = allocateLargeBlock(bytesOf(megabytes))) {
            const auto perSide = std::uint32_t(bytesOf(megabytes) / sizeof(HashBucket) / 2);
            return {static_cast<HashBucket*>(block), perSide, 0xFFFF0000u & ~(perSide - 1)};
        }
    }
    fatalInternalError("no memory for the smallest transposition table");
}

}  // namespace

TranspositionTable transpositionTable = allocateTable(DefaultTableMegabytes);
std::uint16_t ttGeneration;

namespace {

constexpr std::uint32_t GenerationMask = 0x1FF;

// The sample's buckets, as the search found them at its start.
constexpr int SampleBuckets = HashfullSample / 2;
HashBucket sampleAtStart[SampleBuckets];
static_assert(sizeof sampleAtStart <= (MinTableMegabytes << 20), "the sample lies within the smallest table");

bool sameEntry(const HashEntry& a, const HashEntry& b) {
    return a.keyMove == b.keyMove && a.keyHigh == b.keyHigh && a.data == b.data;
}

void writeEntry(HashEntry& entry, std::uint8_t depth, std::uint32_t bound, std::int16_t score,
                Move move) {
    const HashKey key = position.hashKey;
    entry.keyMove = (std::uint32_t(key) & 0xFFFF0000u) | move;
    entry.keyHigh = std::uint32_t(key >> 32);
    // The field masks only matter for values the search never passes; they keep one field from
    // spilling into the next.
    entry.data = (std::uint32_t(score + HashScoreBias) << 18) |
                 ((std::uint32_t(ttGeneration) & GenerationMask) << 9) | (bound & BoundMask) |
                 (depth & DepthMask);
}

}  // namespace

std::size_t transpositionTableMegabytes() {
    return std::size_t(transpositionTable.bucketsPerSide) * 2 * sizeof(HashBucket) >> 20;
}

void clearTranspositionTable() {
    std::memset(transpositionTable.buckets, 0, bytesOf(transpositionTableMegabytes()));
}

void ttMarkSearchStart() {
    std::memcpy(sampleAtStart, transpositionTable.buckets, sizeof sampleAtStart);
}

int ttHashfull() {
    int written = 0;
    for (int i = 0; i < SampleBuckets; ++i) {
        const HashBucket& now = transpositionTable.buckets[i];
        written += !sameEntry(now.slotA, sampleAtStart[i].slotA);
        written += !sameEntry(now.slotB, sampleAtStart[i].slotB);
    }
    return written * 1000 / HashfullSample;
}

std::size_t tableMegabytesFor(std::size_t requested) {
    if (requested <= MinTableMegabytes) return MinTableMegabytes;
    if (requested >= MaxTableMegabytes) return MaxTableMegabytes;
    return std::bit_floor(requested);
}

std::size_t resizeTranspositionTable(std::size_t megabytes) {
    const std::size_t wanted = tableMegabytesFor(megabytes);
    const std::size_t current = transpositionTableMegabytes();
    if (wanted == current) {
        clearTranspositionTable();
        return current;
    }
    // The old table goes first: a machine that has room for the new one alone still gets it.
    freeLargeBlock(transpositionTable.buckets, bytesOf(current));
    transpositionTable = allocateTable(wanted);
    // A fresh block is the system's zero pages until written: every page is written now, while
    // the GUI waits for the resize, so that no search pays for them on its clock (a big table
    // took seconds of the first move's time).
    clearTranspositionTable();
    return transpositionTableMegabytes();
}

HashBucket& ttBucket() { return ttBucketOf(position.hashKey, sideToMove); }

HashEntry* ttLookup() {
    HashBucket& bucket = ttBucket();
    if (entryMatches(bucket.slotA, position.hashKey)) return &bucket.slotA;
    if (entryMatches(bucket.slotB, position.hashKey)) return &bucket.slotB;
    return nullptr;
}

ProbeResult ttProbe(std::int16_t depth, std::int16_t& alpha, std::int16_t& beta, int distance) {
    ++searchCounters.hashProbes;
    const HashEntry* entry = ttLookup();
    if (!entry) return {false, 0, NoMove};

    ++searchCounters.hashHits;
    const ProbeResult goOn{false, 0, entryMove(*entry)};
    // A shallower result says nothing about this node's score, only which move was best. A
    // book entry's depth 0 and exact bound would end any quiescence node on its score, which is
    // the king-capture score: the book names a move, it never searched the position.
    if (entryDepth(*entry) < depth || isBookEntry(*entry)) return goOn;

    const std::int16_t score = scoreFromTable(entryScore(*entry), distance);
    const ProbeResult cut{true, score, goOn.hashMove};
    switch (entryBound(*entry)) {
    case BoundExact:
        ++searchCounters.hashCuts;
        return cut;
    case BoundLower:
        if (score >= beta) {
            ++searchCounters.hashCuts;
            return cut;
        }
        if (score > alpha) {
            alpha = score;
            ++searchCounters.hashBoundUpdates;
        }
        return goOn;
    case BoundUpper:
        if (score <= alpha) {
            ++searchCounters.hashCuts;
            return cut;
        }
        if (score < beta) {
            beta = score;
            ++searchCounters.hashBoundUpdates;
        }
        return goOn;
    default:  // both bound bits set: never written by a store
        return goOn;
    }
}

void ttStore(std::uint8_t depth, std::uint32_t bound, std::int16_t score, Move move,
             int distance) {
    score = scoreToTable(score, distance);
    HashBucket& bucket = ttBucket();
    HashEntry& a = bucket.slotA;
    const int depthA = entryDepth(a);
    const bool exactOverInexact = bound == BoundExact && entryBound(a) != BoundExact;

    if (entryMatches(a, position.hashKey)) {
        // The same position: keep the deeper result, and at equal depth prefer the exact one.
        if (depth > depthA || (depth == depthA && exactOverInexact))
            writeEntry(a, depth, bound, score, move);
        return;
    }

    // Another position in slot A: each generation of age counts as one step of depth.
    const auto x = std::int16_t(depth + (ttGeneration - entryGeneration(a)) - depthA);
    if (x > 0 || (x == 0 && exactOverInexact))
        writeEntry(a, depth, bound, score, move);
    else
        writeEntry(bucket.slotB, depth, bound, score, move);
}
