#include "search/search_thread.h"

#include <gtest/gtest.h>

#include "book/game_setup.h"
#include "notation/setup.h"
#include "search/search_control.h"
#include "search/search_plies.h"

namespace {

// The whole life of the worker in one test, as the main thread drives it.
TEST(SearchThread, StartsStopsSearchesAndQuits) {
    ASSERT_TRUE(SetupPosition(initialFen, false));
    engineState = WaitingMove;
    plyCursor = searchPlies + 5;
    CreateSignals();
    EXPECT_EQ(plyCursor, searchPlies) << "every search starts from the root record";
    searchThread = StartSearchThread();

    StopEngine();
    StopEngine();  // a second stop on a resting worker returns at once
    EXPECT_EQ(engineState, Stopped);
    EXPECT_EQ(abortSearch, 1);

    // A shallow search ends by itself.
    engineState = Thinking;
    StartEngine(2);
    EXPECT_EQ(maxDepth, 2u);
    EXPECT_EQ(abortSearch, 0);
    engineStoppedSignal.wait();

    // The release after it; any depth from 63 up means as deep as the search goes.
    engineState = WaitingMove;
    StartEngine(200);
    EXPECT_EQ(maxDepth, 63u);
    StopEngine();
    EXPECT_EQ(plyCursor, searchPlies);

    engineState = Quitting;
    StartEngine(64);
    joinThread(searchThread);
    EXPECT_FALSE(searchThread.joinable());
}

}  // namespace
