// The clock's one rule for both doors: the share of the clock a move gets, never more than
// the clock holds.
#include "engine/session/clock.h"

#include <gtest/gtest.h>

#include <algorithm>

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
// two seconds on, a quarter of it below. No move, extra time included, past a third of the
// clock less the margin.
TEST(Clock, BudgetFromWhatTheGuiSaid) {
    ForgetAnswerDelays();  // a session test earlier in this process may have measured one
    const BudgetCase cases[] = {
        // (20000 - 1000 - 30) / (5 + 1): five moves to the control, far more than clock / 40;
        // extra time up to a third of the clock.
        {"40 moves, 5 to go", {20000, 0, 5, -1, 0, false}, false, true, 3161, 3475, 64, false},
        {"the last move of a control", {20000, 0, 1, -1, 0, false}, false, true, 6636, 0, 64, false},
        // 40 moves in 1 minute: 58970 / 41, and three times that out of book.
        {"40 moves in 1 min", {60000, 0, 40, -1, 0, false}, false, true, 1438, 0, 64, false},
        {"40 moves in 1 min, out of book", {60000, 0, 40, -1, 0, false}, true, true, 4314, 15656, 64, false},
        // A game of ordinary length still to come: 58970 / 30.
        {"sudden death", {60000, 0, 0, -1, 0, false}, false, true, 1965, 0, 64, false},
        {"first move out of book", {60000, 0, 0, -1, 0, false}, true, true, 5895, 14075, 64, false},
        // The increment on top, but never past a third of the clock.
        {"increment larger than the clock", {10000, 12000, 0, -1, 0, false}, false, true, 3303, 0, 64, false},
        {"2 s clock, 3 s increment", {2000, 3000, 0, -1, 0, false}, false, true, 636, 0, 64, false},
        // 10 s + 12 s: the first move out of book after the book's moves had banked their
        // increments took 32.88 s of 33.91 s; three shares of 13096 now stop at a third.
        {"10 s + 12 s, out of book", {33910, 12000, 0, -1, 0, false}, true, true, 11273, 0, 64, false},
        // Three increments on the clock: the move spends one and leaves two.
        {"10 s + 12 s, settled", {36090, 12000, 0, -1, 0, false}, false, true, 12000, 0, 64, false},
        {"1 min + 1 s", {60000, 1000, 0, -1, 0, false}, false, true, 2965, 17005, 64, false},
        {"1 min + 1 s, out of book", {60000, 1000, 0, -1, 0, false}, true, true, 8895, 11075, 64, false},
        {"1 min + 1 s, 3 s left", {3000, 1000, 0, -1, 0, false}, false, true, 970, 0, 64, false},
        {"3 s + 2 s", {3000, 2000, 0, -1, 0, false}, false, true, 970, 0, 64, false},
        {"3 s + 2 s, out of book", {3000, 2000, 0, -1, 0, false}, true, true, 970, 0, 64, false},
        {"3 s + 2 s, settled", {6090, 2000, 0, -1, 0, false}, false, true, 2000, 0, 64, false},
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
        // The clock after the move keeps at least twice what the move took, extra time included.
        if (c.report.ownMs >= 0 && c.report.fixedMs < 0) {
            EXPECT_LE(3 * (std::int64_t(budget.moveTime) + budget.extraTime), c.report.ownMs);
        }
    }
}

struct GameCase {
    const char* name;
    std::int64_t baseMs;
    std::int64_t incrementMs;
    std::int64_t movesPerControl;  // 0: the whole game
    std::int64_t lowestAfterMove;  // the least the clock holds after any move, before its increment
    std::int64_t leftAtMove40;     // what the clock holds after move 40 (and its increment)
};

// Whole games of 100 moves, the first out of book, each spending all its time (a failed-low
// root's extra time is bounded move by move above): the cushion holds from the first move to
// the last, the increments are spent rather than banked, and a control of 40 moves still ends
// nearly used up.
TEST(Clock, GamesKeepACushionAndUseTheirTime) {
    ForgetAnswerDelays();
    const GameCase cases[] = {
        // Settles at three increments: 24 s after each move from about move 20 on.
        {"10 s + 12 s", 10000, 12000, 0, 6697, 36090},
        {"1 min + 1 s", 60000, 1000, 0, 2104, 14655},
        {"3 s + 2 s", 3000, 2000, 0, 2030, 6090},
        // About 4% of the control's minute is left when it ends, as before the cap: only the
        // 40th move, which would take half of what is left, is cut to a third.
        {"40 moves in 1 min", 60000, 0, 40, 2540, 2540},
    };
    for (const GameCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::int64_t clock = c.baseMs;
        std::int64_t lowest = clock;
        std::int64_t atMove40 = -1;
        for (int move = 1; move <= 100; ++move) {
            ClockReport report;
            report.ownMs = clock;
            report.incrementMs = c.incrementMs;
            report.movesLeft = c.movesPerControl > 0 ? c.movesPerControl - (move - 1) % c.movesPerControl : 0;
            const SearchBudget budget = BudgetFor(report, move == 1);
            ASSERT_TRUE(budget.timed);
            EXPECT_GT(budget.moveTime, 0u) << "move " << move;
            clock -= budget.moveTime;
            ASSERT_GT(clock, 0) << "move " << move;
            lowest = std::min(lowest, clock);
            clock += c.incrementMs;
            if (c.movesPerControl > 0 && move % c.movesPerControl == 0) clock += c.baseMs;
            if (move == 40) atMove40 = clock - (c.movesPerControl > 0 ? c.baseMs : 0);
        }
        EXPECT_EQ(lowest, c.lowestAfterMove);
        EXPECT_EQ(atMove40, c.leftAtMove40);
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
