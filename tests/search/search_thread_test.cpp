#include "search/search_thread.h"

#include <gtest/gtest.h>

#include "book/game_setup.h"
#include "notation/setup.h"
#include "search/search_control.h"
#include "search/search_plies.h"

namespace {

// The whole life of the worker in one test, as the main thread drives it.
TEST(SearchThread, StartsStopsSearchesAndQuits) {
    ASSERT_TRUE(SetupPosition(initialFen));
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

    // The same cycle through the calls the engine uses. A search that ends by itself, waited
    // for without limit, then released to rest.
    EXPECT_TRUE(runSearch(3, NoTimeLimit));
    EXPECT_EQ(engineState, Thinking);
    EXPECT_EQ(maxDepth, 3u);
    releaseSearchThread(WaitingMove);
    EXPECT_EQ(engineState, WaitingMove);

    // A search as deep as it goes does not end within a few milliseconds; stopped, it unwinds,
    // and the next one starts from rest as usual.
    startSearch(FullSearchDepth);
    EXPECT_FALSE(waitForSearch(5));
    StopEngine();
    EXPECT_EQ(plyCursor, searchPlies) << "an aborted search leaves the cursor at the root";
    releaseSearchThread(Stopped);
    EXPECT_TRUE(runSearch(2, 60000));
    releaseSearchThread(Stopped);

    endSearchThread();
    EXPECT_FALSE(searchThread.joinable());
}

}  // namespace
