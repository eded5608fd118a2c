// The clock's one rule for both doors: the share of the clock a move gets, never more than
// the clock holds.
#include "engine/session/clock.h"

#include <gtest/gtest.h>

#include "engine/xboard/xboard_clock.h"

namespace {

struct BudgetCase {
    const char* name;
    ClockReport report;
    bool firstOutOfBook;
    bool timed;
    std::uint32_t moveTime;
    std::uint32_t extraTime;
    std::uint8_t depth;
    bool untilStop;
};

// No overhead measured in this process: a margin of 30 ms. A second of reserve from a clock of
// two seconds on, a quarter of it below.
TEST(Clock, BudgetFromWhatTheGuiSaid) {
    const BudgetCase cases[] = {
        // (20000 - 1000 - 30) / (5 + 1): five moves to the control, far more than clock / 40.
        {"40 moves, 5 to go", {20000, 0, 5, -1, 0, false}, false, true, 3161, 9485, 64, false},
        {"the last move of a control", {20000, 0, 1, -1, 0, false}, false, true, 9485, 9485, 64, false},
        // A game of ordinary length still to come: 58970 / 30.
        {"sudden death", {60000, 0, 0, -1, 0, false}, false, true, 1965, 0, 64, false},
        {"first move out of book", {60000, 0, 0, -1, 0, false}, true, true, 5895, 29485, 64, false},
        // The increment on top, but never past the clock: 8970 of a 10 s clock.
        {"increment larger than the clock", {10000, 12000, 0, -1, 0, false}, false, true, 8970, 0, 64, false},
        {"2 s clock, 3 s increment", {2000, 3000, 0, -1, 0, false}, false, true, 970, 0, 64, false},
        {"below two seconds", {1000, 0, 0, -1, 0, false}, false, true, 24, 0, 64, false},
        {"a fallen flag", {0, 0, 0, -1, 0, false}, false, true, 0, 0, 64, false},
        // Fixed time: as given, less the margin, without extra time.
        {"fixed time", {60000, 0, 0, 2000, 0, false}, false, true, 1970, 0, 64, false},
        {"fixed time below the margin", {-1, 0, 0, 40, 0, false}, false, true, 20, 0, 64, false},
        {"depth only", {-1, 0, 0, -1, 3, false}, false, false, 0, 0, 3, false},
        {"depth below the first iteration", {-1, 0, 0, -1, 1, false}, false, false, 0, 0, 2, false},
        {"depth and clock", {10000, 0, 0, -1, 100, false}, false, true, 299, 0, 64, false},
        {"infinite", {60000, 0, 0, -1, 0, true}, false, false, 0, 0, 64, true},
        {"nothing at all", {-1, 0, 0, -1, 0, false}, false, false, 0, 0, 64, true},
    };
    for (const BudgetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchBudget budget = BudgetFor(c.report, c.firstOutOfBook);
        EXPECT_EQ(budget.timed, c.timed);
        EXPECT_EQ(budget.moveTime, c.moveTime);
        EXPECT_EQ(budget.extraTime, c.extraTime);
        EXPECT_EQ(budget.depth, c.depth);
        EXPECT_EQ(budget.untilStop, c.untilStop);
        // Never more than the clock, extra time included.
        if (c.report.ownMs >= 0 && c.report.fixedMs < 0) {
            EXPECT_LE(std::int64_t(budget.moveTime) + budget.extraTime, c.report.ownMs);
        }
    }
}

struct LevelCase {
    const char* moves;
    const char* base;
    const char* increment;
    std::int64_t movesLeftAtMove36;
    std::int64_t incrementMs;
};

TEST(XboardClock, LevelFieldsAreReadAsTheGuiWritesThem) {
    const LevelCase cases[] = {
        {"40", "5", "0", 5, 0},
        {"0", "5", "3", 0, 3000},      // sudden death: the rest of the game
        {"0", "0:15", "0.1", 0, 100},  // a base in minutes:seconds, a fractional increment
        {"30", "2", "2.5", 25, 2500},  // move 36 is the 6th of the second control
        {"0", "1", "0.29", 0, 290},    // no floating-point rounding down to 289
        {"0", "1", "1.2345", 0, 1234}, // rounded down to whole milliseconds
        {"", "", "", 0, 0},            // fields missing altogether
        {"-5", "1", "-1", 0, 0},       // neither field starts with a number
    };
    for (const LevelCase& c : cases) {
        SetLevelFromFields(c.moves, c.base, c.increment);
        const ClockReport report = XboardClockReport(36);
        EXPECT_EQ(report.movesLeft, c.movesLeftAtMove36) << c.moves << " " << c.base << " " << c.increment;
        EXPECT_EQ(report.incrementMs, c.incrementMs) << c.moves << " " << c.base << " " << c.increment;
    }
}

TEST(XboardClock, MovesLeftCountFromTheGamesMoveNumber) {
    SetLevelFromFields("40", "1", "0");
    const std::pair<int, std::int64_t> cases[] = {{1, 40}, {2, 39}, {36, 5}, {40, 1}, {41, 40}, {80, 1}};
    for (const auto& [move, left] : cases) EXPECT_EQ(XboardClockReport(move).movesLeft, left) << move;
}

TEST(XboardClock, TimeStSdAndTest) {
    SetLevelFromFields("40", "5", "0");
    SetOwnClock(6000);
    EXPECT_EQ(XboardClockReport(1).ownMs, 60000);
    SetOwnClock(-30);  // a fallen flag is an empty clock
    EXPECT_EQ(XboardClockReport(1).ownMs, 0);
    SetFixedTime("5");
    EXPECT_EQ(XboardClockReport(1).fixedMs, 5000);
    SetFixedTime("0.5");
    EXPECT_EQ(XboardClockReport(1).fixedMs, 500);
    SetDepthLimit(3);
    EXPECT_EQ(XboardClockReport(1).depth, 3);
    SetDepthLimit(0);
    // A new level takes the place of a fixed time.
    SetLevelFromFields("0", "1", "0");
    EXPECT_EQ(XboardClockReport(1).fixedMs, -1);
    SetTestClock();
    EXPECT_GT(XboardClockReport(1).fixedMs, 1000000000);  // about twelve days
    SetLevelFromFields("40", "5", "0");
}

}  // namespace
