#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <cctype>
#include <cstdint>
#include <tuple>
#include <utility>
#include <ostream>
#include <string>

#include "board/position.h"
#include "search/search_plies.h"
#include "search/transposition.h"

namespace {

constexpr HashKey SomeKey = 0x123456789ABCDEF0ull;
// Differs from SomeKey in bit 28 and in the high word, so inside the shared bucket only the key
// check can tell the two apart.
constexpr HashKey OtherKeySameBucket = 0x0FEDCBA98ABCDEF0ull;  // same low 20 bits
constexpr Move SomeMove = 0x1234;
constexpr Move OtherMove = 0x0567;

class TranspositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearTranspositionTable();
        searchCounters = {};
        ttGeneration = 1;
        position.hashKey = SomeKey;
        sideToMove = White;
    }

    // The mask fixes 2^20 buckets a side, so this holds for the default size only; after a resize
    // ttBucketOf finds the bucket. White is 1 and takes the upper half.
    static HashBucket& bucketAt(HashKey key, Colour side) {
        return transpositionTable.buckets[(key & 0xFFFFF) + HashBucketsPerSide * side];
    }

    // Writes an entry for `key` the way a store would, whatever the replacement rule says.
    static HashEntry entryFor(HashKey key, int depth, std::uint32_t bound, int score, Move move,
                              std::uint32_t generation = 1) {
        // The first word keeps key bits 16 to 31 above the 16-bit move, the second the key's high
        // half. The third packs the depth in the low bits, then the bound, the generation from bit
        // 9 and the score from bit 18. The bias turns the lowest score, -8190, into 0, so no
        // negative value is ever shifted into the word.
        return {std::uint32_t(key & 0xFFFF0000u) | move, std::uint32_t(key >> 32),
                (std::uint32_t(score + HashScoreBias) << 18) | (generation << 9) | bound |
                    std::uint32_t(depth)};
    }
};

TEST_F(TranspositionTest, StoreWritesThePackedWordsIntoTheSidesHalf) {
    ttStore(5, BoundLower, -8190, SomeMove);
    const HashEntry& a = bucketAt(SomeKey, White).slotA;
    EXPECT_EQ(a.keyMove, 0x9ABC1234u);
    EXPECT_EQ(a.keyHigh, 0x12345678u);
    EXPECT_EQ(a.data, (1u << 9) | 0x80u | 5u);  // a score of -8190 stores as 0
    EXPECT_EQ(&bucketAt(SomeKey, White), &transpositionTable.buckets[0xCDEF0 + 0x100000]);

    EXPECT_EQ(entryMove(a), SomeMove);
    EXPECT_EQ(entryDepth(a), 5);
    EXPECT_EQ(entryBound(a), BoundLower);
    EXPECT_EQ(entryGeneration(a), 1);
    EXPECT_EQ(entryScore(a), -8190);
}

TEST_F(TranspositionTest, ScoresReadBackUnchanged) {
    // Fourteen bits hold the biased score, so the range is -8190 to 8193: 8193 + 8190 = 16383, the
    // largest 14-bit value.
    for (const int score : {-8190, -8100 + 7, -1, 0, 1, 8099, 8190, 8193}) {
        clearTranspositionTable();
        ttStore(3, BoundExact, std::int16_t(score), SomeMove);
        const HashEntry* entry = ttLookup();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entryScore(*entry), score);
    }
}

// A mate score counts plies from the root of the search that found it; the table holds it from
// the node, so that another path or another root reads its own distance. Other scores, the
// king capture among them, are held as they are.
TEST_F(TranspositionTest, MateScoresAreHeldFromTheNodeAndReadFromTheProbingRoot) {
    struct RelativeCase {
        int score;       // at the storing node, distance 3 from its root
        int held;        // in the entry
        int atDistance5; // probed 5 plies below another root
    };
    const RelativeCase cases[] = {
        {8100 - 7, 8100 - 4, 8100 - 9},    // mates at ply 7 of the first search
        {-8100 + 8, -8100 + 5, -8100 + 10},  // mated at ply 8
        {-8100 + 3, -8100, -8100 + 5},     // mated at the node itself
        {8100 - 256 - 1, 8100 - 257, 8100 - 257},  // too far from a mate to be one
        {1234, 1234, 1234},
        {8190, 8190, 8190},
    };
    // The first row traced: a mate score of 8093 stored 3 plies from the root is held as 8096, and
    // a probe 5 plies from its own root reads 8091. Mated scores move the other way: -8092, -8095,
    // -8090. The 7843 row lies just past the mate range and stays unchanged; shifted, it would be
    // held as 7846.
    for (const RelativeCase& c : cases) {
        SCOPED_TRACE(c.score);
        clearTranspositionTable();
        ttStore(3, BoundExact, std::int16_t(c.score), SomeMove, 3);
        const HashEntry* entry = ttLookup();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entryScore(*entry), c.held);
        std::int16_t alpha = -8100, beta = 8099;
        const ProbeResult result = ttProbe(3, alpha, beta, 5);
        EXPECT_TRUE(result.endsNode);
        EXPECT_EQ(result.score, c.atDistance5);
    }
}

TEST_F(TranspositionTest, MarkersAreStoredAsMoves) {
    EXPECT_EQ(MatedMarker, 0x3000);
    EXPECT_EQ(StalemateMarker, 0x3041);
    ttStore(4, BoundExact, -8100 + 3, MatedMarker);
    std::int16_t alpha = -100, beta = 100;
    // The score comes back as stored, far outside the window of -100 to 100, and the marker comes
    // back in the move field, so code that uses hashMove can meet a marker there instead of a
    // playable move.
    const ProbeResult result = ttProbe(4, alpha, beta);
    EXPECT_TRUE(result.endsNode);
    EXPECT_EQ(result.score, -8097);
    EXPECT_EQ(result.hashMove, MatedMarker);
}

TEST_F(TranspositionTest, SidesToMoveUseSeparateHalves) {
    ttStore(5, BoundExact, 42, SomeMove);
    sideToMove = Black;
    EXPECT_EQ(ttLookup(), nullptr);
    std::int16_t alpha = -100, beta = 100;
    // The same key with Black to move reads a bucket in the other half, which is still empty. A
    // miss counts as a probe but not as a hit, and supplies no move.
    const ProbeResult miss = ttProbe(1, alpha, beta);
    EXPECT_FALSE(miss.endsNode);
    EXPECT_EQ(miss.hashMove, NoMove);
    EXPECT_EQ(searchCounters.hashProbes, 1u);
    EXPECT_EQ(searchCounters.hashHits, 0u);

    ttStore(2, BoundUpper, -7, OtherMove);
    EXPECT_EQ(entryMove(*ttLookup()), OtherMove);
    sideToMove = White;
    EXPECT_EQ(entryMove(*ttLookup()), SomeMove);
    EXPECT_EQ(entryScore(*ttLookup()), 42);
}

TEST_F(TranspositionTest, KeyCheckComparesBitsTwentyUp) {
    ttStore(5, BoundExact, 42, SomeMove);
    // Bits 16..19 of the stored word are written but not compared (the bucket implies them).
    bucketAt(SomeKey, White).slotA.keyMove ^= 0x000F0000u;
    struct Case {
        HashKey key;
        bool found;
    };
    // Every key here has the same low 20 bits, so all cases read one bucket and a miss can come
    // only from the key comparison.
    const Case cases[] = {
        {SomeKey, true},
        {SomeKey ^ 0x00100000ull, false},  // bit 20
        {SomeKey ^ 0x80000000ull, false},  // bit 31
        {SomeKey ^ 0x0000000100000000ull, false},
        {SomeKey ^ 0x8000000000000000ull, false},
        {OtherKeySameBucket, false},
    };
    for (const Case& c : cases) {
        position.hashKey = c.key;
        EXPECT_EQ(ttLookup() != nullptr, c.found) << std::hex << c.key;
    }
}

TEST_F(TranspositionTest, EmptySlotMatchesOnlyKeysWithoutHighBits) {
    position.hashKey = 0x000ABCDE;
    // A cleared slot is all zero words, so a key whose bits from 20 up are zero matches it:
    // 0xABCDE does, while 0x1ABCDE has bit 20 set and does not. A non-null lookup alone therefore
    // does not prove that something was stored.
    const HashEntry* entry = ttLookup();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry, &bucketAt(0x000ABCDE, White).slotA);
    position.hashKey = 0x001ABCDE;
    EXPECT_EQ(ttLookup(), nullptr);
}

TEST_F(TranspositionTest, LookupPrefersSlotAAndCountsNothing) {
    HashBucket& bucket = bucketAt(SomeKey, White);
    bucket.slotB = entryFor(SomeKey, 6, BoundExact, 10, OtherMove);
    EXPECT_EQ(ttLookup(), &bucket.slotB);
    bucket.slotA = entryFor(SomeKey, 2, BoundUpper, 20, SomeMove);
    EXPECT_EQ(ttLookup(), &bucket.slotA);
    EXPECT_EQ(searchCounters.hashProbes, 0u);

    // The probe takes slot A even though slot B holds a deeper result.
    std::int16_t alpha = -100, beta = 100;
    // Slot A's depth 2 is short of the 4 asked for, so the node goes on with its move; slot B's
    // exact depth 6 would have ended it.
    const ProbeResult result = ttProbe(4, alpha, beta);
    EXPECT_FALSE(result.endsNode);
    EXPECT_EQ(result.hashMove, SomeMove);
}

TEST_F(TranspositionTest, ClearEmptiesBothHalves) {
    transpositionTable.buckets[0].slotA = entryFor(SomeKey, 3, BoundLower, 5, SomeMove);
    transpositionTable.buckets[HashBucketCount - 1].slotB =
        entryFor(SomeKey, 3, BoundLower, 5, SomeMove);
    clearTranspositionTable();
    for (const HashBucket* b : {&transpositionTable.buckets[0],
                                &transpositionTable.buckets[HashBucketCount - 1]}) {
        EXPECT_EQ(b->slotA.keyMove | b->slotA.keyHigh | b->slotA.data, 0u);
        EXPECT_EQ(b->slotB.keyMove | b->slotB.keyHigh | b->slotB.data, 0u);
    }
}

// The gauge counts the sample's entries written since the mark, by this search alone: the
// first buckets' two slots, Black's half first; an entry past the sample, or one written
// before the mark, is not seen.
TEST_F(TranspositionTest, HashfullCountsTheSampleWrittenSinceTheSearchStarted) {
    sideToMove = Black;
    const auto storeAt = [](std::uint32_t bucket, int depth) {
        position.hashKey = (SomeKey & ~HashKey(0xFFFFF)) | bucket;
        ttStore(std::uint8_t(depth), BoundExact, 7, SomeMove);
    };
    storeAt(0, 3);
    ttMarkSearchStart();
    EXPECT_EQ(ttHashfull(), 0);
    for (std::uint32_t bucket = 1; bucket <= 10; ++bucket) storeAt(bucket, 3);
    storeAt(HashfullSample / 2, 3);  // the first bucket past the sample
    sideToMove = White;
    storeAt(1, 3);  // the other half
    EXPECT_EQ(ttHashfull(), 10);
    // A second position in bucket 1 takes slot B; the deeper result in bucket 0 rewrites its
    // entry, stored before the mark.
    sideToMove = Black;
    position.hashKey = (OtherKeySameBucket & ~HashKey(0xFFFFF)) | 1;
    ttStore(2, BoundLower, 7, OtherMove);
    storeAt(0, 5);
    EXPECT_EQ(ttHashfull(), 12);
    ttMarkSearchStart();
    EXPECT_EQ(ttHashfull(), 0);
}

// A case's description as a test name.
std::string testName(std::string name) {
    // Googletest accepts only letters, digits and underscores in these names, so "same: deeper"
    // becomes same__deeper. Descriptions must stay distinct after this, since duplicate names are
    // rejected. The cast is needed because isalnum is undefined for negative char values.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

struct ProbeCase {
    const char* name;
    int storedDepth;
    std::uint32_t bound;
    int storedScore;
    int probeDepth, alpha, beta;
    bool endsNode;
    int alphaAfter, betaAfter;
    std::uint32_t cuts, boundUpdates;
    std::uint32_t generation = 1;
};

// clang-format off
const ProbeCase probeCases[] = {
    {"exact at equal depth",          5, BoundExact,  60,  5, -50,  50, true,  -50,  50, 1, 0},
    {"exact at lesser depth",         5, BoundExact,  60,  4, -50,  50, true,  -50,  50, 1, 0},
    {"exact too shallow",             5, BoundExact,  60,  6, -50,  50, false, -50,  50, 0, 0},
    {"lower raises alpha",            5, BoundLower, 120,  5, 100, 200, false, 120, 200, 0, 1},
    {"lower cuts above beta",         5, BoundLower, 120,  5, 100, 110, true,  100, 110, 1, 0},
    {"lower cuts at beta",            5, BoundLower, 120,  5, 100, 120, true,  100, 120, 1, 0},
    {"lower below alpha",             5, BoundLower, 120,  5, 130, 200, false, 130, 200, 0, 0},
    {"lower at alpha",                5, BoundLower, 120,  5, 120, 200, false, 120, 200, 0, 0},
    {"lower too shallow",             4, BoundLower, 120,  5, 100, 110, false, 100, 110, 0, 0},
    {"upper lowers beta",             5, BoundUpper, 150,  5, 100, 200, false, 100, 150, 0, 1},
    {"upper cuts below alpha",        5, BoundUpper,  80,  5, 100, 200, true,  100, 200, 1, 0},
    {"upper cuts at alpha",           5, BoundUpper, 100,  5, 100, 200, true,  100, 200, 1, 0},
    {"upper above beta",              5, BoundUpper, 250,  5, 100, 200, false, 100, 200, 0, 0},
    {"upper at beta",                 5, BoundUpper, 200,  5, 100, 200, false, 100, 200, 0, 0},
    {"depth 0 satisfies quiescence",  0, BoundExact, -30,  0, -50,  50, true,  -50,  50, 1, 0},
    {"negative depth compares signed",0, BoundLower,  70, -3, -50,  50, true,  -50,  50, 1, 0},
    {"mate score cuts",               1, BoundLower, 8095, 1, -50,  50, true,  -50,  50, 1, 0},
    // The book's entries: depth 0, exact, the lowest score, generation 0. Only their move counts.
    {"book entry ends no quiescence", 0, BoundExact, -8190, 0, -50,  50, false, -50,  50, 0, 0, 0},
    {"book entry below the horizon",  0, BoundExact, -8190,-3, -50,  50, false, -50,  50, 0, 0, 0},
};
// clang-format on

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class ProbeRule : public TranspositionTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeRule, EndsNarrowsOrSuppliesTheMove) {
    const ProbeCase& c = GetParam();
    bucketAt(SomeKey, White).slotA =
        entryFor(SomeKey, c.storedDepth, c.bound, c.storedScore, SomeMove, c.generation);
    auto alpha = std::int16_t(c.alpha), beta = std::int16_t(c.beta);

    const ProbeResult result = ttProbe(std::int16_t(c.probeDepth), alpha, beta);

    EXPECT_EQ(result.endsNode, c.endsNode);
    if (c.endsNode) {
        EXPECT_EQ(result.score, c.storedScore);
    }
    EXPECT_EQ(result.hashMove, SomeMove);
    EXPECT_EQ(alpha, c.alphaAfter);
    EXPECT_EQ(beta, c.betaAfter);
    EXPECT_EQ(searchCounters.hashProbes, 1u);
    EXPECT_EQ(searchCounters.hashHits, 1u);
    EXPECT_EQ(searchCounters.hashCuts, c.cuts);
    EXPECT_EQ(searchCounters.hashBoundUpdates, c.boundUpdates);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProbeRule, ::testing::ValuesIn(probeCases),
                         [](const auto& param) { return testName(param.param.name); });

enum class Lands { SlotA, SlotB, Nowhere };

// Slot A's entry against one store made in generation 1. For the same position, only a deeper
// result, or an exact one over a bound at equal depth, replaces it. For another position, the rows
// agree with an older entry counting one ply less: depth 4 from generation 0 gives way to an exact
// 3 but not to a lower bound of 3, and depth 5 stays. A store for another position that loses slot
// A goes to slot B.
struct StoreCase {
    const char* name;
    bool slotAMatches;  // slot A holds the stored position rather than another one
    int depthA;
    std::uint32_t boundA;
    std::uint32_t generationA;
    int depth;
    std::uint32_t bound;
    Lands lands;
};

// clang-format off
const StoreCase storeCases[] = {
    {"same: exact over upper at equal depth",     true,  3, BoundUpper, 1, 3, BoundExact, Lands::SlotA},
    {"same: upper over exact at equal depth",     true,  3, BoundExact, 1, 3, BoundUpper, Lands::Nowhere},
    {"same: exact over exact at equal depth",     true,  3, BoundExact, 1, 3, BoundExact, Lands::Nowhere},
    {"same: lower over upper at equal depth",     true,  3, BoundUpper, 1, 3, BoundLower, Lands::Nowhere},
    {"same: shallower",                           true,  4, BoundUpper, 1, 2, BoundExact, Lands::Nowhere},
    {"same: deeper",                              true,  3, BoundExact, 1, 4, BoundLower, Lands::SlotA},
    {"same: book entry at equal depth",           true,  0, BoundExact, 0, 0, BoundUpper, Lands::Nowhere},
    {"other: exact over upper at equal depth",    false, 4, BoundUpper, 1, 4, BoundExact, Lands::SlotA},
    {"other: exact over exact at equal depth",    false, 4, BoundExact, 1, 4, BoundExact, Lands::SlotB},
    {"other: upper over upper at equal depth",    false, 4, BoundUpper, 1, 4, BoundUpper, Lands::SlotB},
    {"other: deeper",                             false, 4, BoundExact, 1, 5, BoundUpper, Lands::SlotA},
    {"other: shallower",                          false, 4, BoundUpper, 1, 3, BoundExact, Lands::SlotB},
    {"other: book entry yields to equal depth",   false, 0, BoundExact, 0, 0, BoundUpper, Lands::SlotA},
    {"other: older entry one deeper, exact",      false, 4, BoundLower, 0, 3, BoundExact, Lands::SlotA},
    {"other: older entry one deeper, not exact",  false, 4, BoundLower, 0, 3, BoundLower, Lands::SlotB},
    {"other: older entry two deeper",             false, 5, BoundUpper, 0, 3, BoundExact, Lands::SlotB},
};
// clang-format on

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class StoreRule : public TranspositionTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreRule, KeepsDeeperAndExactResultsInSlotA) {
    const StoreCase& c = GetParam();
    HashBucket& bucket = bucketAt(SomeKey, White);
    const HashKey keyA = c.slotAMatches ? SomeKey : OtherKeySameBucket;
    const HashEntry oldA = entryFor(keyA, c.depthA, c.boundA, -5, OtherMove, c.generationA);
    // A third position in the same bucket, exact and at depth 9, deeper than any row's store: its
    // loss in the SlotB rows shows that slot B is overwritten without a comparison.
    const HashEntry oldB = entryFor(OtherKeySameBucket ^ 0x100000000ull, 9, BoundExact, 7, 0x0ABC);
    bucket.slotA = oldA;
    bucket.slotB = oldB;

    ttStore(std::uint8_t(c.depth), c.bound, 33, SomeMove);

    const HashEntry expected = entryFor(SomeKey, c.depth, c.bound, 33, SomeMove);
    // When slot A is replaced, its old entry is dropped, not moved down: slot B must still hold
    // oldB.
    const HashEntry wantA = c.lands == Lands::SlotA ? expected : oldA;
    const HashEntry wantB = c.lands == Lands::SlotB ? expected : oldB;
    EXPECT_EQ(bucket.slotA.keyMove, wantA.keyMove);
    EXPECT_EQ(bucket.slotA.keyHigh, wantA.keyHigh);
    EXPECT_EQ(bucket.slotA.data, wantA.data);
    EXPECT_EQ(bucket.slotB.keyMove, wantB.keyMove);
    EXPECT_EQ(bucket.slotB.keyHigh, wantB.keyHigh);
    EXPECT_EQ(bucket.slotB.data, wantB.data);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreRule, ::testing::ValuesIn(storeCases),
                         [](const auto& param) { return testName(param.param.name); });

TEST_F(TranspositionTest, PositionInSlotBIsNotExaminedByTheStore) {
    HashBucket& bucket = bucketAt(SomeKey, White);
    bucket.slotA = entryFor(OtherKeySameBucket, 6, BoundExact, 1, OtherMove);
    bucket.slotB = entryFor(SomeKey, 9, BoundExact, 2, OtherMove);

    // Slot B holds a deeper result for the position, yet a shallower store replaces it.
    ttStore(2, BoundUpper, 3, SomeMove);
    EXPECT_EQ(entryDepth(bucket.slotB), 2);
    EXPECT_EQ(entryMove(bucket.slotB), SomeMove);

    // A deeper store goes to slot A and leaves the old copy in slot B; lookups find slot A.
    ttStore(7, BoundLower, 4, SomeMove);
    // Depth 7 beats the other position's 6 in slot A. Both slots now hold this position, and the
    // older copy is hidden because slot A is examined first.
    EXPECT_EQ(ttLookup(), &bucket.slotA);
    EXPECT_EQ(entryScore(bucket.slotA), 4);
    EXPECT_EQ(entryScore(bucket.slotB), 3);
}

}  // namespace

namespace {

// Sizes set at run time. Every test leaves the table at its default size, which the search's
// fixed results (the bench signatures) are measured with.
class TableSize : public ::testing::Test {
protected:
    // Googletest runs this after a failed ASSERT too, so a test that stops early still hands back
    // the default size.
    void TearDown() override { EXPECT_EQ(resizeTranspositionTable(DefaultTableMegabytes), DefaultTableMegabytes); }

    static bool tableIsEmpty() {
        const auto* bytes = reinterpret_cast<const unsigned char*>(transpositionTable.buckets);
        const std::size_t size = transpositionTableMegabytes() << 20;
        for (std::size_t i = 0; i < size; ++i)
            if (bytes[i] != 0) return false;
        return true;
    }
};

TEST_F(TableSize, TheDefaultIsTheSixtyFourMegabyteTable) {
    EXPECT_EQ(transpositionTableMegabytes(), 64u);
    EXPECT_EQ(transpositionTable.bucketsPerSide, HashBucketsPerSide);
    // Buckets on cache lines: a probe reads one line.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(transpositionTable.buckets) % 64, 0u);
}

TEST_F(TableSize, RequestsRoundDownToAPowerOfTwoWithinTheLimits) {
    const std::pair<std::size_t, std::size_t> cases[] = {
        {0, 1}, {1, 1}, {2, 2}, {3, 2}, {16, 16}, {100, 64}, {1024, 1024}, {1500, 1024},
        {65536, 65536}, {100000, 65536}};
    for (const auto& [requested, given] : cases) EXPECT_EQ(tableMegabytesFor(requested), given) << requested;
}

TEST_F(TableSize, AResizedTableIsEmptyAndHoldsWhatIsStored) {
    // Two keys that share a bucket only in the 1 MB table of 2^14 buckets a side (they differ
    // in bit 16), where the key check must tell them apart.
    constexpr HashKey First = 0x123456789AB00123ull;
    constexpr HashKey Second = First ^ (HashKey(1) << 16);
    for (const std::size_t megabytes : {std::size_t(1), std::size_t(16), std::size_t(1024), DefaultTableMegabytes}) {
        SCOPED_TRACE(megabytes);
        position.hashKey = First;
        sideToMove = White;
        ttStore(4, BoundExact, 10, 0x0123);
        ASSERT_EQ(resizeTranspositionTable(megabytes), megabytes);
        EXPECT_EQ(transpositionTableMegabytes(), megabytes);
        EXPECT_EQ(std::size_t(transpositionTable.bucketsPerSide) * 2 * sizeof(HashBucket), megabytes << 20);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(transpositionTable.buckets) % 64, 0u);
        if (megabytes < 1024) {
            EXPECT_TRUE(tableIsEmpty());
        }
        EXPECT_EQ(ttLookup(), nullptr);

        ttGeneration = 1;
        ttStore(4, BoundExact, 10, 0x0123);
        position.hashKey = Second;
        ttStore(3, BoundExact, -20, 0x0456);
        const bool shared = &ttBucketOf(First, White) == &ttBucketOf(Second, White);
        EXPECT_EQ(shared, megabytes == 1);
        for (const auto& [key, move, score] : {std::tuple{First, Move(0x0123), 10}, std::tuple{Second, Move(0x0456), -20}}) {
            position.hashKey = key;
            std::int16_t alpha = -100, beta = 100;
            const ProbeResult result = ttProbe(3, alpha, beta);
            EXPECT_TRUE(result.endsNode);
            EXPECT_EQ(result.score, score);
            EXPECT_EQ(result.hashMove, move);
        }
        // The last bucket of White's half is the table's last, and written to like any other
        // (the next size must come empty all the same).
        HashBucket& last = ttBucketOf(~HashKey(0), White);
        EXPECT_EQ(&last, transpositionTable.buckets + 2 * std::size_t(transpositionTable.bucketsPerSide) - 1);
        last.slotB.data = 1;
    }
}

#ifdef __linux__
// The resident memory of this process in kilobytes, as the kernel counts it.
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// A resized table is in memory before the resize returns: a search that first touched its
// pages paid seconds of its move's time for a big table.
TEST_F(TableSize, AResizedTableIsInMemoryWhenTheResizeReturns) {
    const long before = residentKilobytes();
    ASSERT_GT(before, 0);
    ASSERT_EQ(resizeTranspositionTable(512), 512u);
    // The 64 MB table it replaced is given back; the new one's 512 MB are there.
    EXPECT_GT(residentKilobytes() - before, 400L * 1024);
}
#endif

TEST_F(TableSize, ResizingToTheSameSizeEmptiesTheTable) {
    position.hashKey = 0x0FEDCBA987654321ull;
    sideToMove = Black;
    ttStore(4, BoundLower, 10, 0x0123);
    ASSERT_NE(ttLookup(), nullptr);
    // 65 rounds down to 64, the size the table already has. Returning early for an unchanged size
    // would leave the entry in place.
    EXPECT_EQ(resizeTranspositionTable(DefaultTableMegabytes + 1), DefaultTableMegabytes);
    EXPECT_EQ(ttLookup(), nullptr);
}

}  // namespace
