#include "engine/time_control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/game_moves.h"
#include "search/search_control.h"
#include "search/search_thread.h"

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

// EndSearch against a stand-in for the search thread, which watches what EndSearch does and
// raises the stopped signal itself.
class EndSearchTest : public TimeControl {
protected:
    void SetUp() override {
        TimeControl::SetUp();
        engineStoppedSignal.lower();
        abortSearch = 0;
        failLow = 0;
        engineState = Thinking;
    }
    void TearDown() override {
        engineStoppedSignal.lower();
        engineState = Stopped;
        failLow = 0;
    }

    // Runs EndSearch while the stand-in search, once EndSearch has ended the thinking time,
    // waits for the abort up to `patience`; it then stops. Returns whether it saw the abort.
    bool abortSeenWithin(std::chrono::milliseconds patience) {
        std::atomic<bool> abortSeen{false};
        std::thread search([&] {
            while (engineState != Stopped) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const auto deadline = std::chrono::steady_clock::now() + patience;
            while (!abortSearch && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            abortSeen = abortSearch != 0;
            engineStoppedSignal.raise();
        });
        EndSearch();
        search.join();
        EXPECT_EQ(engineState, Stopped);
        EXPECT_EQ(abortSearch, 1);
        return abortSeen;
    }
};

TEST_F(EndSearchTest, OnlyAFailedLowRootWithMoreThanTwoSecondsGetsExtraTime) {
    struct Case {
        std::uint8_t failedLow;
        std::uint32_t time;
        bool extraTime;
    };
    const Case cases[] = {{1, 2001, true}, {1, 2000, false}, {0, 100000, false}};
    for (const Case& c : cases) {
        SetUp();
        failLow = c.failedLow;
        moveTime = c.time;
        // Extra time would be 40 x moveTime / 2: far beyond the stand-in's patience.
        EXPECT_EQ(abortSeenWithin(std::chrono::milliseconds(2000)), !c.extraTime)
            << int(c.failedLow) << " " << c.time;
    }
}

TEST_F(EndSearchTest, ASearchThatHasStoppedAlreadyEndsAtOnce) {
    engineStoppedSignal.raise();
    failLow = 1;
    moveTime = 100000;  // extra time would be 2000 seconds
    EndSearch();
    EXPECT_EQ(engineState, Stopped);
    EXPECT_EQ(abortSearch, 1);
}

}  // namespace
