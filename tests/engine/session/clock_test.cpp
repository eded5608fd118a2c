#include "engine/session/clock.h"

#include <gtest/gtest.h>

#include "engine/session/book_choice.h"

namespace {

class TimeControl : public ::testing::Test {
protected:
    void SetUp() override {
        SetLevel(0, 0);
        moveTime = 0;
        lastMoveFromBook = false;
    }
};

struct ClockCase {
    std::uint32_t moves;
    std::uint32_t incrementMilliseconds;
    std::int64_t centiseconds;
    std::uint32_t expected;
};

TEST_F(TimeControl, TheOwnClockIsSharedOutOverTheWholeControl) {
    const ClockCase cases[] = {
        {40, 0, 30000, 7470},   // one second kept back: 10 x (29900 / 40)
        {40, 0, 150, 30},       // below two seconds nothing is kept back
        {40, 0, 199, 40},
        {40, 0, 200, 20},       // 10 x (100 / 40)
        {40, 0, 239, 30},       // 139 / 40 truncates to 3
        {40, 3000, 6000, 4470}, // the increment comes on top
        {20, 0, 30000, 14950},
        {40, 0, 0, 0},
        {40, 0, -500, 0},       // a fallen flag is an empty clock, not a huge unsigned one
        {40, 2000, -1, 2000},
    };
    for (const ClockCase& c : cases) {
        SetLevel(c.moves, c.incrementMilliseconds);
        SetOwnClock(c.centiseconds);
        EXPECT_EQ(moveTime, c.expected) << c.moves << " moves, clock " << c.centiseconds;
    }
}

struct LevelCase {
    const char* moves;
    const char* base;
    const char* increment;
    std::uint32_t expectedMoves;
    std::uint32_t expectedIncrement;
};

TEST_F(TimeControl, LevelFieldsAreReadAsTheGuiWritesThem) {
    const LevelCase cases[] = {
        {"40", "5", "0", 40, 0},
        {"0", "5", "3", 40, 3000},      // sudden death shares as if 40 moves were left
        {"0", "0:15", "0.1", 40, 100},  // a base in minutes:seconds, a fractional increment
        {"30", "2", "2.5", 30, 2500},
        {"0", "1", "0.29", 40, 290},    // no floating-point rounding down to 289
        {"0", "1", "1.2345", 40, 1234}, // rounded down to whole milliseconds
        {"", "", "", 40, 0},            // fields missing altogether
        {"-5", "1", "-1", 40, 0},       // neither field starts with a number
    };
    for (const LevelCase& c : cases) {
        SetLevelFromFields(c.moves, c.base, c.increment);
        EXPECT_EQ(movesPerControl, c.expectedMoves) << c.moves << " " << c.base << " " << c.increment;
        EXPECT_EQ(incrementMs, c.expectedIncrement) << c.moves << " " << c.base << " " << c.increment;
    }
}

TEST_F(TimeControl, AFastClockGivesAReplyWellUnderASecond) {
    // "level 40 5 0" then "time 1000": a tenth of a second's reserve, then 1/40 of the rest.
    SetLevelFromFields("40", "5", "0");
    SetOwnClock(1000);
    EXPECT_EQ(moveTime, 220u);
}

TEST_F(TimeControl, TheFirstMoveOutOfBookGetsTheTimeTheBookSaved) {
    const std::uint32_t controls[][2] = {{40, 22410}, {20, 14940}, {5, 3735}};
    for (const auto& [moves, expected] : controls) {
        SetLevel(moves, 0);
        moveTime = 7470;
        lastMoveFromBook = true;
        ApplyFirstMoveOutOfBook();
        EXPECT_EQ(moveTime, expected) << moves;
        EXPECT_FALSE(lastMoveFromBook);
    }
}

TEST_F(TimeControl, TestThinksPracticallyWithoutLimit) {
    SetTestClock();
    EXPECT_EQ(moveTime, 1030864170u);  // 10 x (4123456689 / 40): about twelve days
    SetLevel(40, 3000);
    SetTestClock();
    EXPECT_EQ(moveTime, 1030867170u);
    SetLevel(1, 0);
    SetTestClock();
    EXPECT_EQ(moveTime, std::uint32_t(10ull * 4123456689ull));  // wraps as 32-bit arithmetic does
}

TEST_F(TimeControl, OnlyAMoveOfMoreThanTwoSecondsMayGetExtraTimeForAFailLow) {
    struct Case {
        std::uint32_t time;
        std::uint32_t extraTime;
    };
    // About half of the clock: 40 x moveTime / 2.
    const Case cases[] = {{2001, 40020}, {2000, 0}, {100, 0}};
    for (const Case& c : cases) {
        moveTime = c.time;
        const SearchBudget budget = MoveBudget();
        EXPECT_TRUE(budget.timed);
        EXPECT_EQ(budget.moveTime, c.time);
        EXPECT_EQ(budget.extraTime, c.extraTime) << c.time;
    }
}

}  // namespace
