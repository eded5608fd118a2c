// The thinking time a UCI search gets from the fields of "go".
#include <gtest/gtest.h>

#include "engine/session/door_input.h"
#include "engine/uci/uci_go.h"

namespace {

struct Case {
    const char* go;
    Colour side;
    std::int64_t ownMs;
    std::int64_t incrementMs;
    std::int64_t movesLeft;
    std::int64_t fixedMs;
    std::int64_t depth;
    bool infinite;
};

// The fields as the session's clock reads them, for the side to move.
constexpr Case cases[] = {
    {"wtime 30000 btime 1000", White, 30000, 0, 0, -1, 0, false},
    {"wtime 1000 btime 30000 winc 5 binc 7", Black, 30000, 7, 0, -1, 0, false},
    {"wtime 30000 btime 30000 movestogo 10", White, 30000, 0, 10, -1, 0, false},
    // Only the other side's clock: the same for both.
    {"wtime 3000", Black, 3000, 0, 0, -1, 0, false},
    {"movetime 1500 wtime 30000", White, 30000, 0, 0, 1500, 0, false},
    {"depth 7", White, -1, 0, 0, -1, 7, false},
    {"infinite", White, -1, 0, 0, -1, 0, true},
    // A negative clock (a flag already fallen) is an empty one.
    {"wtime -50 btime 1000", White, 0, 0, 0, -1, 0, false},
    // No time or less is a move at once; a depth below 1 is one iteration.
    {"movetime 0", White, -1, 0, 0, 0, 0, false},
    {"movetime -10", White, -1, 0, 0, 0, 0, false},
    {"depth 0", White, -1, 0, 0, -1, 1, false},
    {"depth -1", White, -1, 0, 0, -1, 1, false},
};

TEST(UciTime, ClockReportFromTheFieldsOfGo) {
    for (const Case& c : cases) {
        const ClockReport report = ReportFor(ParseGoFields(WordsOf(c.go)), c.side);
        SCOPED_TRACE(std::string("go ") + c.go + (c.side == White ? " (white)" : " (black)"));
        EXPECT_EQ(report.ownMs, c.ownMs);
        EXPECT_EQ(report.incrementMs, c.incrementMs);
        EXPECT_EQ(report.movesLeft, c.movesLeft);
        EXPECT_EQ(report.fixedMs, c.fixedMs);
        EXPECT_EQ(report.depth, c.depth);
        EXPECT_EQ(report.infinite, c.infinite);
    }
    EXPECT_TRUE(ParseGoFields(WordsOf("ponder wtime 1")).ponder);
}

TEST(UciTime, FieldsWithoutANumberAreSkipped) {
    const GoFields fields = ParseGoFields(WordsOf("wtime btime 5000 winc 1x movestogo 12 searchmoves e2e4"));
    EXPECT_EQ(fields.clock[White], -1);
    EXPECT_EQ(fields.clock[Black], 5000);
    EXPECT_EQ(fields.increment[White], 0);
    EXPECT_EQ(fields.movesToGo, 12);
}

// The limits of their own, and the moves of searchmoves up to the next field.
TEST(UciTime, NodesMateAndSearchmoves) {
    const GoFields fields = ParseGoFields(WordsOf("searchmoves e2e4 d2d4 nodes 5000 mate 3 searchmoves g1f3"));
    EXPECT_EQ(fields.nodes, 5000);
    EXPECT_EQ(fields.mate, 3);
    EXPECT_EQ(fields.searchMoves, (std::vector<std::string>{"e2e4", "d2d4", "g1f3"}));
    const GoFields last = ParseGoFields(WordsOf("wtime 100 searchmoves e7e8q"));
    EXPECT_EQ(last.searchMoves, std::vector<std::string>{"e7e8q"});
    EXPECT_EQ(last.clock[White], 100);
}

}  // namespace
